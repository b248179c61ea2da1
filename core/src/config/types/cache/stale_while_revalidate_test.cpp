#include "config/types/cache/stale_while_revalidate.hpp"

#include <gtest/gtest.h>

#include "config/types/cache/record_test_support.hpp"

using namespace corvane::config;
using namespace corvane::config::testing_support;

namespace {

TEST(StaleWhileRevalidateRecord, DefaultForms) {
    expect_default_forms<StaleWhileRevalidateConfig>("enabled = true\n",
                                                     "{\n  \"enabled\": true\n}");
}

TEST(StaleWhileRevalidateRecord, ReadAndWritten) {
    for (std::string_view toml : {"{ enabled = false }", "[false]", "[false, \"second\"]"}) {
        ReadResult<StaleWhileRevalidateConfig> r =
            read_toml_value<StaleWhileRevalidateConfig>(toml);
        ASSERT_TRUE(r) << toml << ": " << r.error().text();
        EXPECT_FALSE(r->enabled) << toml;
    }
    EXPECT_EQ(*to_toml(StaleWhileRevalidateConfig{false}), "enabled = false\n");
    expect_round_trip(StaleWhileRevalidateConfig{false});
}

TEST(StaleWhileRevalidateRecord, RefusedValues) {
    // A bare switch is not the record.
    expect_toml_refusals<StaleWhileRevalidateConfig>({
        {"false", "invalid type: boolean `false`, expected struct StaleWhileRevalidateConfig"},
        {"\"on\"", "invalid type: string \"on\", expected struct StaleWhileRevalidateConfig"},
        {"1979-05-27", "unknown field `$__toml_private_datetime`, expected `enabled`"},
        {"{ max_age = \"1m\" }", "unknown field `max_age`, expected `enabled`"},
        {"{ enabled = 1 }", "invalid type: integer `1`, expected a boolean"},
        {"{ enabled = \"false\" }", "invalid type: string \"false\", expected a boolean"},
        {"{ enabled = 1979-05-27 }", "invalid type: map, expected a boolean"},
    });
    expect_json_refusals<StaleWhileRevalidateConfig>({
        {"true", "invalid type: boolean `true`, expected struct StaleWhileRevalidateConfig"},
        {R"({"enabled": true, "enabled": false})", "duplicate field `enabled`"},
        {"[false, true]", "trailing characters"},
    });
}

}  // namespace
