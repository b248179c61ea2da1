/*
 * Checks how CoalesceConfig is read from and written to TOML and JSON through its record: the
 * default texts, inputs accepted by name and by position, the exact messages for refused inputs,
 * and written forms that read back equal.
 */
#include "config/types/cache/coalesce.hpp"

#include <gtest/gtest.h>

#include "config/types/cache/record_test_support.hpp"

using namespace corvane::config;
using namespace corvane::config::testing_support;

namespace {

// The tail of every unknown-field message: the field names in the order the record registers them.
const std::string kNames = "one of `enabled`, `timeout`, `replacement_attempts`";

TEST(CoalesceRecord, DefaultForms) {
    expect_default_forms<CoalesceConfig>(
        "enabled = true\ntimeout = \"30s\"\nreplacement_attempts = 1\n",
        "{\n  \"enabled\": true,\n  \"timeout\": \"30s\",\n  \"replacement_attempts\": 1\n}");
}

TEST(CoalesceRecord, AcceptedValues) {
    // A positional array fills fields in record order and leaves the rest at their defaults;
    // 4294967295 is the largest u32, so it is accepted, while 4294967296 below is refused.
    expect_readings<CoalesceConfig>({
        {"{ enabled = false }", {false, Duration::from_secs(30), 1}},
        {"{ timeout = \"0s\", replacement_attempts = 0 }", {true, Duration{}, 0}},
        {"{ replacement_attempts = 4294967295 }", {true, Duration::from_secs(30), 4294967295u}},
        {"[false]", {false, Duration::from_secs(30), 1}},
        {"[false, \"5s\", 3, \"fourth\"]", {false, Duration::from_secs(5), 3}},
    });
}

TEST(CoalesceRecord, RefusedValues) {
    // A TOML datetime reaches the reader as a table with one private key, so it fails as an
    // unknown field rather than as a wrong type.
    expect_toml_refusals<CoalesceConfig>({
        {"true", "invalid type: boolean `true`, expected struct CoalesceConfig"},
        {"1979-05-27", "unknown field `$__toml_private_datetime`, expected " + kNames},
        {"{ retries = 3 }", "unknown field `retries`, expected " + kNames},
        {"{ enabled = \"true\" }", "invalid type: string \"true\", expected a boolean"},
        {"{ timeout = 30 }", "invalid type: integer `30`, expected a duration"},
        {"{ timeout = \"-5s\" }", "invalid value: string \"-5s\", expected a duration"},
        {"{ replacement_attempts = 4294967296 }",
         "invalid value: integer `4294967296`, expected u32"},
        {"{ replacement_attempts = -1 }", "invalid value: integer `-1`, expected u32"},
        {"{ replacement_attempts = 1.5 }", "invalid type: floating point `1.5`, expected u32"},
        {"{ replacement_attempts = \"3\" }", "invalid type: string \"3\", expected u32"},
    });
    // JSON is stricter than TOML here: a repeated key is refused, and a fourth positional value
    // fails where TOML ignores the extras.
    expect_json_refusals<CoalesceConfig>({
        {R"({"enabled": true, "enabled": false})", "duplicate field `enabled`"},
        {R"([false, "5s", 3, 4])", "trailing characters"},
    });
}

TEST(CoalesceRecord, WrittenForms) {
    EXPECT_EQ(*to_toml(CoalesceConfig{false, Duration::from_millis(500), 0}),
              "enabled = false\ntimeout = \"500ms\"\nreplacement_attempts = 0\n");
    // 90 seconds is written split into units, as "1m 30s".
    EXPECT_EQ(
        *to_json(CoalesceConfig{true, Duration::from_secs(90), 7}),
        "{\n  \"enabled\": true,\n  \"timeout\": \"1m 30s\",\n  \"replacement_attempts\": 7\n}");
    expect_round_trip(CoalesceConfig{false, Duration::from_millis(1500), 4294967295u});
}

}  // namespace
