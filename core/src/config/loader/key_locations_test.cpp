#include "config/loader/key_locations.hpp"

#include <gtest/gtest.h>

#include "config/loader/temp_tree_test_support.hpp"

using namespace corvane::config;
using corvane::config::testing_support::TempTree;

namespace {

const std::string kMsg = "unknown field `zone`, expected one of `a`, `b`";

TEST(UnknownKeyLocations, LinesThatSetTheKey) {
    TempTree t;
    const auto first = t.write(
        "a.toml",
        "[x]\n\nzone = 1\n\"zone\" = 2\nzones = 3\n# zone = 4\n \t zone\t= 5\na.zone = 6\n");
    const auto second = t.write("b.toml", "\r\nzone=7\r\n");
    EXPECT_EQ(add_unknown_key_locations(kMsg, {first, second, t.path("unreadable.toml")}),
              kMsg + "\n  --> " + first.string() + ":3\n  (also at: " + first.string() + ":7, " +
                  second.string() + ":2)");
    EXPECT_EQ(add_unknown_key_locations(kMsg, {second}),
              kMsg + "\n  --> " + second.string() + ":2");
}

TEST(UnknownKeyLocations, UnchangedWithoutAPlace) {
    TempTree t;
    const auto json = t.write("a.json", "{\n  \"zone\": 1\n}\n");
    EXPECT_EQ(add_unknown_key_locations(kMsg, {json}), kMsg);
    EXPECT_EQ(add_unknown_key_locations("invalid type: integer `5`", {json}),
              "invalid type: integer `5`");
}

}  // namespace
