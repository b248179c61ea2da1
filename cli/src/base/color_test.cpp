#include "base/color.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace corvane::cli;

TEST(Colour, EnvironmentRules) {
    struct Case {
        const char *force, *no_color, *clicolor;
        bool want;  // stdout is not a terminal under the test runner
    };
    const Case cases[] = {
        {"1", "1", "0", true},
        {"0", nullptr, nullptr, false},
        {nullptr, "1", nullptr, false},
        {nullptr, nullptr, "0", false},
        {nullptr, nullptr, nullptr, false},
    };
    for (const auto& c : cases) {
        auto set = [](const char* name, const char* v) { v ? setenv(name, v, 1) : unsetenv(name); };
        set("CLICOLOR_FORCE", c.force);
        set("NO_COLOR", c.no_color);
        set("CLICOLOR", c.clicolor);
        reset_color_decision();
        EXPECT_EQ(color_enabled(), c.want);
    }
    unsetenv("CLICOLOR_FORCE");
    unsetenv("NO_COLOR");
    unsetenv("CLICOLOR");
    reset_color_decision();
}
