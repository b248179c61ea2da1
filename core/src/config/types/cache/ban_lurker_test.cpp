/*
 * Checks how BanLurkerConfig is read from and written to TOML and JSON through its record, using
 * shared helpers for default forms, readings, round trips and refused inputs.
 */
#include "config/types/cache/ban_lurker.hpp"

#include <gtest/gtest.h>

#include "config/types/cache/record_test_support.hpp"

using namespace corvane::config;
using namespace corvane::config::testing_support;

namespace {

// The accepted field names, in declaration order, that end each unknown-field error.
const std::string kNames = "one of `enabled`, `scan_interval`, `batch_size`";

TEST(BanLurkerRecord, DefaultForms) {
    expect_default_forms<BanLurkerConfig>(
        "enabled = true\nscan_interval = \"30s\"\nbatch_size = 1000\n",
        "{\n  \"enabled\": true,\n  \"scan_interval\": \"30s\",\n  \"batch_size\": 1000\n}");
}

TEST(BanLurkerRecord, ReadAndWritten) {
    // `[false]` shows the positional array form: it sets only enabled and leaves the rest at their
    // defaults, and a fourth element is accepted here.
    expect_readings<BanLurkerConfig>({
        {"{ enabled = false }", {false, Duration::from_secs(30), 1000}},
        {"[false]", {false, Duration::from_secs(30), 1000}},
        // Zero reads here; the checks after loading refuse a zero interval.
        {"{ scan_interval = \"0s\", batch_size = 0 }", {true, Duration{}, 0}},
        {"{ scan_interval = \"2m\", batch_size = 9223372036854775807 }",
         {true, Duration::from_secs(120), 9223372036854775807ull}},
        {"[true, \"5s\", 10, \"fourth\"]", {true, Duration::from_secs(5), 10}},
    });
    // A 120-second interval is written back as "2m", the same form it was read from.
    EXPECT_EQ(*to_toml(BanLurkerConfig{false, Duration::from_secs(120), 0}),
              "enabled = false\nscan_interval = \"2m\"\nbatch_size = 0\n");
    // Uses a sub-second interval, so writing and reading back must keep millisecond precision.
    expect_round_trip(BanLurkerConfig{false, Duration::from_millis(250), 7});
}

TEST(BanLurkerRecord, RefusedValues) {
    expect_toml_refusals<BanLurkerConfig>({
        {"\"on\"", "invalid type: string \"on\", expected struct BanLurkerConfig"},
        {"30", "invalid type: integer `30`, expected struct BanLurkerConfig"},
        {"1979-05-27", "unknown field `$__toml_private_datetime`, expected " + kNames},
        {"{ interval = \"30s\" }", "unknown field `interval`, expected " + kNames},
        {"{ enabled = \"false\" }", "invalid type: string \"false\", expected a boolean"},
        {"{ scan_interval = 30 }", "invalid type: integer `30`, expected a duration"},
        {"{ scan_interval = \"often\" }", "invalid value: string \"often\", expected a duration"},
        {"{ batch_size = -1 }", "invalid value: integer `-1`, expected usize"},
        {"{ batch_size = 1000.0 }", "invalid type: floating point `1000.0`, expected usize"},
        {"{ batch_size = \"1000\" }", "invalid type: string \"1000\", expected usize"},
    });
    // Unlike the TOML array reading above, a fourth element in a JSON array is refused.
    expect_json_refusals<BanLurkerConfig>({
        {R"({"batch_size": -1})", "invalid value: integer `-1`, expected usize"},
        {R"([true, "30s", 1000, 1])", "trailing characters"},
    });
}

}  // namespace
