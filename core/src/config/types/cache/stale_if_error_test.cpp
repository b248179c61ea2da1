#include "config/types/cache/stale_if_error.hpp"

#include <gtest/gtest.h>

#include "config/types/cache/record_test_support.hpp"

using namespace corvane::config;
using namespace corvane::config::testing_support;

namespace {

const std::string kNames =
    "one of `enabled`, `max_stale_age`, `status_codes`, `on_connection_error`";

TEST(StaleIfErrorRecord, DefaultForms) {
    expect_default_forms<StaleIfErrorConfig>(
        "enabled = true\nmax_stale_age = \"1h\"\nstatus_codes = [\n    500,\n    502,\n    503,\n  "
        "  504,\n]\n"
        "on_connection_error = true\n",
        "{\n  \"enabled\": true,\n  \"max_stale_age\": \"1h\",\n  \"status_codes\": [\n    500,\n  "
        "  502,\n"
        "    503,\n    504\n  ],\n  \"on_connection_error\": true\n}");
}

TEST(StaleIfErrorRecord, AcceptedValues) {
    const std::vector<uint16_t> defaults = {500, 502, 503, 504};
    expect_readings<StaleIfErrorConfig>({
        {"{ on_connection_error = false }", {true, Duration::from_secs(3600), defaults, false}},
        {"{ status_codes = [503, 500, 65535] }",
         {true, Duration::from_secs(3600), {503, 500, 65535}, true}},
        {"{ status_codes = [] }", {true, Duration::from_secs(3600), {}, true}},
        {"[false]", {false, Duration::from_secs(3600), defaults, true}},
        {"[false, \"10m\", [500], false, \"fifth\"]",
         {false, Duration::from_secs(600), {500}, false}},
    });
}

TEST(StaleIfErrorRecord, RefusedValues) {
    expect_toml_refusals<StaleIfErrorConfig>({
        {"\"on\"", "invalid type: string \"on\", expected struct StaleIfErrorConfig"},
        {"1979-05-27", "unknown field `$__toml_private_datetime`, expected " + kNames},
        {"{ max_age = \"1h\" }", "unknown field `max_age`, expected " + kNames},
        {"{ on_connection_error = \"yes\" }", "invalid type: string \"yes\", expected a boolean"},
        {"{ max_stale_age = 3600 }", "invalid type: integer `3600`, expected a duration"},
        {"{ status_codes = [65536] }", "invalid value: integer `65536`, expected u16"},
        {"{ status_codes = [500.0] }", "invalid type: floating point `500.0`, expected u16"},
        {"{ status_codes = { a = 1 } }", "invalid type: map, expected a sequence"},
    });
    expect_json_refusals<StaleIfErrorConfig>({
        {R"([true, "1h", [], true, 5])", "trailing characters"},
    });
}

TEST(StaleIfErrorRecord, WrittenForms) {
    expect_round_trip(
        StaleIfErrorConfig{false, Duration::from_secs(86400 * 2), {503, 500, 503}, false});
    EXPECT_EQ(*to_json(StaleIfErrorConfig{.status_codes = {}}),
              "{\n  \"enabled\": true,\n  \"max_stale_age\": \"1h\",\n  \"status_codes\": [],\n"
              "  \"on_connection_error\": true\n}");
}

}  // namespace
