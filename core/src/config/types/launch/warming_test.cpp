/*
 * Tests how WarmingConfig is read, written and refused through its record. It covers the default
 * user agent and the TOML and JSON forms of a default value, table and positional array readings
 * with a round trip, and the exact messages for wrong types, out-of-range integers, unknown or
 * duplicate fields and surplus array elements. The helpers from record_test_support do the reading
 * and comparing.
 */
#include "config/types/launch/warming.hpp"

#include <gtest/gtest.h>

#include "config/types/cache/record_test_support.hpp"

using namespace corvane::config;
using namespace corvane::config::testing_support;

namespace {

// Every unknown-field refusal names the fields in the struct's declaration order, so a field added
// to WarmingConfig must be added here in the same place.
const std::string kNames =
    "one of `concurrency`, `rate_limit`, `timeout`, `retry_failed`, `max_retries`, `retry_delay`, "
    "`encodings`, "
    "`user_agent`";

TEST(WarmingRecord, DefaultForms) {
    EXPECT_EQ(default_warming_user_agent(), "Corvane-Warmer/1.9.0");
    expect_default_forms<WarmingConfig>(
        "concurrency = 10\nrate_limit = 20.0\ntimeout = \"30s\"\nretry_failed = true\nmax_retries "
        "= 3\n"
        "retry_delay = \"5s\"\nencodings = []\nuser_agent = \"Corvane-Warmer/1.9.0\"\n",
        "{\n  \"concurrency\": 10,\n  \"rate_limit\": 20.0,\n  \"timeout\": \"30s\",\n  "
        "\"retry_failed\": true,\n"
        "  \"max_retries\": 3,\n  \"retry_delay\": \"5s\",\n  \"encodings\": [],\n"
        "  \"user_agent\": \"Corvane-Warmer/1.9.0\"\n}");
}

// A one-element array fills only `concurrency` and leaves the rest at their defaults, so it equals
// `four`. A nine-element array whose last entry matches no field also reads as `four` here, though
// the JSON refusals below reject it. `odd` holds accepted edge values: zero concurrency, an
// integer rate limit read as 5.0, "1.5s" as 1500 ms, the largest u32 retry count, and a repeated
// encoding kept in order.
TEST(WarmingRecord, AcceptedValues) {
    WarmingConfig four;
    four.concurrency = 4;
    WarmingConfig odd;
    odd.concurrency = 0;
    odd.rate_limit = 5.0;
    odd.timeout = Duration::from_millis(1500);
    odd.max_retries = 4294967295u;
    odd.encodings = {"br", "gzip", "br"};
    expect_readings<WarmingConfig>({
        {"[4]", four},
        {"[4, 20.0, \"30s\", true, 3, \"5s\", [], \"Corvane-Warmer/1.9.0\", \"ninth\"]", four},
        {"{ concurrency = 0, rate_limit = 5, timeout = \"1.5s\", max_retries = 4294967295, "
         "encodings = [\"br\", \"gzip\", \"br\"] }",
         odd},
    });
    expect_round_trip(odd);
}

// Each integer refusal sits one step past its range: -1 below zero, and 4294967296 one above the
// u32 maximum accepted in AcceptedValues.
TEST(WarmingRecord, RefusedValues) {
    expect_toml_refusals<WarmingConfig>({
        {"\"fast\"", "invalid type: string \"fast\", expected struct WarmingConfig"},
        {"{ workers = 4 }", "unknown field `workers`, expected " + kNames},
        {"{ concurrency = -1 }", "invalid value: integer `-1`, expected usize"},
        {"{ rate_limit = \"5\" }", "invalid type: string \"5\", expected f64"},
        {"{ timeout = 30 }", "invalid type: integer `30`, expected a duration"},
        {"{ retry_delay = \"soon\" }", "invalid value: string \"soon\", expected a duration"},
        {"{ retry_failed = 1 }", "invalid type: integer `1`, expected a boolean"},
        {"{ max_retries = 4294967296 }", "invalid value: integer `4294967296`, expected u32"},
        {"{ encodings = \"br\" }", "invalid type: string \"br\", expected a sequence"},
        {"{ encodings = [1] }", "invalid type: integer `1`, expected a string"},
        {"{ user_agent = true }", "invalid type: boolean `true`, expected a string"},
    });
    // JSON refusals cover null, a repeated key, and a nine-element array, which fails with
    // trailing characters instead of being read as the eight fields.
    expect_json_refusals<WarmingConfig>({
        {"null", "invalid type: null, expected struct WarmingConfig"},
        {R"({"concurrency": 1, "concurrency": 2})", "duplicate field `concurrency`"},
        {R"([1, 2.0, "1s", true, 1, "1s", [], "ua", 9])", "trailing characters"},
    });
}

}  // namespace
