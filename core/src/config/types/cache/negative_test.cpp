#include "config/types/cache/negative.hpp"

#include <gtest/gtest.h>

#include "config/types/cache/record_test_support.hpp"

using namespace corvane::config;
using namespace corvane::config::testing_support;

namespace {

const std::string kNames = "one of `enabled`, `ttl`, `status_codes`";

TEST(NegativeCacheRecord, DefaultForms) {
    expect_default_forms<NegativeCacheConfig>(
        "enabled = false\nttl = \"1m\"\nstatus_codes = [\n    404,\n    410,\n]\n",
        "{\n  \"enabled\": false,\n  \"ttl\": \"1m\",\n  \"status_codes\": [\n    404,\n    410\n  "
        "]\n}");
}

TEST(NegativeCacheRecord, AcceptedValues) {
    expect_readings<NegativeCacheConfig>({
        {"{ enabled = true }", {true, Duration::from_secs(60), {404, 410}}},
        // Order and repeats are kept; nothing compares an element with the HTTP range.
        {"{ status_codes = [404, 404, 599, 0, 65535] }",
         {false, Duration::from_secs(60), {404, 404, 599, 0, 65535}}},
        {"{ status_codes = [], ttl = \"0s\" }", {false, Duration{}, {}}},
        {"[true]", {true, Duration::from_secs(60), {404, 410}}},
        {"[true, \"2m\", [404], \"fourth\"]", {true, Duration::from_secs(120), {404}}},
    });
}

TEST(NegativeCacheRecord, RefusedValues) {
    expect_toml_refusals<NegativeCacheConfig>({
        {"true", "invalid type: boolean `true`, expected struct NegativeCacheConfig"},
        {"1979-05-27", "unknown field `$__toml_private_datetime`, expected " + kNames},
        {"{ statuses = [404] }", "unknown field `statuses`, expected " + kNames},
        {"{ enabled = 1 }", "invalid type: integer `1`, expected a boolean"},
        {"{ ttl = 60 }", "invalid type: integer `60`, expected a duration"},
        {"{ ttl = \"1 minute ago\" }",
         "invalid value: string \"1 minute ago\", expected a duration"},
        {"{ status_codes = 404 }", "invalid type: integer `404`, expected a sequence"},
        {"{ status_codes = [404, 70000] }", "invalid value: integer `70000`, expected u16"},
        {"{ status_codes = [-1] }", "invalid value: integer `-1`, expected u16"},
        {"{ status_codes = [\"404\"] }", "invalid type: string \"404\", expected u16"},
    });
    expect_json_refusals<NegativeCacheConfig>({
        {R"({"ttl": "1m", "ttl": "2m"})", "duplicate field `ttl`"},
        {R"([true, "1m", [], 4])", "trailing characters"},
    });
}

TEST(NegativeCacheRecord, WrittenForms) {
    const NegativeCacheConfig c{true, Duration{}, {404, 404, 599, 0}};
    EXPECT_EQ(*to_toml(c),
              "enabled = true\nttl = \"0s\"\nstatus_codes = [\n    404,\n    404,\n    599,\n    "
              "0,\n]\n");
    EXPECT_EQ(*to_toml(NegativeCacheConfig{.status_codes = {}}),
              "enabled = false\nttl = \"1m\"\nstatus_codes = []\n");
    expect_round_trip(c);
}

}  // namespace
