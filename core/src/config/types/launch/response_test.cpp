#include "config/types/launch/response.hpp"

#include <gtest/gtest.h>

#include "config/types/cache/record_test_support.hpp"

using namespace corvane::config;
using namespace corvane::config::testing_support;

namespace {

TEST(LaunchResponseRecord, DefaultForms) {
    expect_default_forms<LaunchResponseConfig>(
        "status_code = 503\nretry_after = 300\nrobots_tag = \"noindex, nofollow\"\n"
        "cache_control = \"no-store, no-cache, must-revalidate\"\ncustom_headers = []\n",
        "{\n  \"status_code\": 503,\n  \"retry_after\": 300,\n  \"robots_tag\": \"noindex, "
        "nofollow\",\n"
        "  \"cache_control\": \"no-store, no-cache, must-revalidate\",\n  \"custom_headers\": "
        "[]\n}");
}

// Header pairs are kept as written: duplicates, odd names, surplus elements
// (TOML) dropped.
TEST(LaunchResponseRecord, CustomHeaders) {
    LaunchResponseConfig want;
    want.status_code = 65535;
    want.custom_headers = {{"X-Launch", "1"}, {"X-Launch", "2"}, {"Bad Name", ""}};
    expect_readings<LaunchResponseConfig>({
        {"{ status_code = 65535, custom_headers = [[\"X-Launch\", \"1\"], [\"X-Launch\", \"2\", "
         "\"x\"], "
         "[\"Bad Name\", \"\"]] }",
         want},
    });
    expect_round_trip(want);
    EXPECT_EQ(to_toml(want)->substr(to_toml(want)->find("custom_headers")),
              "custom_headers = [\n    [\"X-Launch\", \"1\"],\n    [\"X-Launch\", \"2\"],\n    "
              "[\"Bad Name\", \"\"],\n]\n");
}

TEST(LaunchResponseRecord, RefusedValues) {
    expect_toml_refusals<LaunchResponseConfig>({
        {"503", "invalid type: integer `503`, expected struct LaunchResponseConfig"},
        {"{ headers = [] }",
         "unknown field `headers`, expected one of `status_code`, `retry_after`, `robots_tag`, "
         "`cache_control`, "
         "`custom_headers`"},
        {"{ status_code = 65536 }", "invalid value: integer `65536`, expected u16"},
        {"{ retry_after = \"5m\" }", "invalid type: string \"5m\", expected u32"},
        {"{ cache_control = false }", "invalid type: boolean `false`, expected a string"},
        {"{ custom_headers = { X-A = \"1\" } }", "invalid type: map, expected a sequence"},
        {"{ custom_headers = [{ name = \"X-A\", value = \"1\" }] }",
         "invalid type: map, expected a tuple of size 2"},
        {"{ custom_headers = [[]] }", "invalid length 0, expected a tuple of size 2"},
        {"{ custom_headers = [[\"X-A\"]] }", "invalid length 1, expected a tuple of size 2"},
        {"{ custom_headers = [[\"X-A\", 1]] }", "invalid type: integer `1`, expected a string"},
    });
    expect_json_refusals<LaunchResponseConfig>({
        {"null", "invalid type: null, expected struct LaunchResponseConfig"},
        {R"({"custom_headers": [["a", "b", "c"]]})", "trailing characters"},
        {R"([503, 300, "r", "c", [], 6])", "trailing characters"},
    });
}

}  // namespace
