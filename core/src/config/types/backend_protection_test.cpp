#include "config/types/backend_protection.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "config/types/show_test_support.hpp"

using namespace corvane::config;
using namespace corvane::config::testing_support;
using ::testing::HasSubstr;

namespace {

TEST(BackendProtectionTable, ReadForms) {
    struct Case {
        std::string snippet;
        bool enabled;
    };
    const Case cases[] = {
        {"", false},
        {"[backend_protection]\n", false},
        {"backend_protection = []\n", false},
        {"backend_protection = [true]\n", true},
        {"backend_protection = [true, \"surplus\"]\n", true},
        {"[backend_protection]\nenabled = true\n", true},
    };
    for (const Case& c : cases) {
        LoadResult r = load_snippet(c.snippet + kServer);
        ASSERT_TRUE(r) << c.snippet << r.error().display();
        EXPECT_EQ(r->backend_protection.enabled, c.enabled) << c.snippet;
        const std::string shown = c.enabled ? "true" : "false";
        EXPECT_EQ(toml_table(show_toml(*r), "backend_protection"),
                  "[backend_protection]\nenabled = " + shown + "\n");
        EXPECT_EQ(json_member(show_json(*r), "backend_protection"),
                  "\"backend_protection\": {\n    \"enabled\": " + shown + "\n  }");
    }
}

TEST(BackendProtectionTable, RefusedValues) {
    struct Case {
        bool toml;
        std::string input;
        std::string message;
    };
    const Case cases[] = {
        {true, "[backend_protection]\nenabled = \"yes\"\n",
         "invalid type: string \"yes\", expected a boolean"},
        {true, "[backend_protection]\nenable = true\n",
         "unknown field `enable`, expected `enabled`"},
        {true, "backend_protection = true\n",
         "invalid type: boolean `true`, expected struct BackendProtectionConfig"},
        {true, "backend_protection = \"on\"\n",
         "invalid type: string \"on\", expected struct BackendProtectionConfig"},
        {true, "backend_protection = [1]\n", "invalid type: integer `1`, expected a boolean"},
        {false, R"({"enabled": true, "enabled": false})", "duplicate field `enabled`"},
        {false, R"({"enabled": null})", "invalid type: null, expected a boolean"},
        {false, "[true, false]", "trailing characters"},
        {false, "5", "invalid type: integer `5`, expected struct BackendProtectionConfig"},
    };
    for (const Case& c : cases) {
        if (c.toml) {
            EXPECT_THAT(load_error(c.input + kServer), HasSubstr(c.message)) << c.input;
            continue;
        }
        auto r = read_json<BackendProtectionConfig>(c.input);
        ASSERT_FALSE(r) << c.input;
        EXPECT_EQ(r.error().message, c.message) << c.input;
    }
}

}  // namespace
