/*
 * Checks EvictionConfig's TOML and JSON forms: defaults, policy names alone or as one-key tables,
 * thresholds across the full u8 range, durations, and the exact messages for refused values.
 */
#include "config/types/cache/eviction.hpp"

#include <gtest/gtest.h>

#include "config/types/cache/record_test_support.hpp"

using namespace corvane::config;
using namespace corvane::config::testing_support;

namespace {

// Field names in record order, ending every unknown-field message.
const std::string kNames =
    "one of `policy`, `warning_threshold`, `low_memory_threshold`, `pass_threshold`, "
    "`hot_entry_age`";

TEST(EvictionRecord, DefaultForms) {
    // 60 seconds is written as "1m", not "60s".
    expect_default_forms<EvictionConfig>(
        "policy = \"lru\"\nwarning_threshold = 75\nlow_memory_threshold = 85\npass_threshold = 95\n"
        "hot_entry_age = \"1m\"\n",
        "{\n  \"policy\": \"lru\",\n  \"warning_threshold\": 75,\n  \"low_memory_threshold\": 85,\n"
        "  \"pass_threshold\": 95,\n  \"hot_entry_age\": \"1m\"\n}");
}

TEST(EvictionRecord, AcceptedValues) {
    // "1.5h" is 1.5 × 3600 = 5400 seconds; a positional array fills fields from the first, so
    // ["lfu", 50] sets only policy and warning_threshold.
    expect_readings<EvictionConfig>({
        {"{ policy = \"lfu\" }", {EvictionPolicy::Lfu, 75, 85, 95, Duration::from_secs(60)}},
        {"{ policy = { tinylfu = {} } }",
         {EvictionPolicy::TinyLfu, 75, 85, 95, Duration::from_secs(60)}},
        {"{ policy = { lfu = [] } }", {EvictionPolicy::Lfu, 75, 85, 95, Duration::from_secs(60)}},
        // The thresholds take their whole width and are not ordered or capped.
        {"{ warning_threshold = 0, low_memory_threshold = 255, pass_threshold = 0 }",
         {EvictionPolicy::Lru, 0, 255, 0, Duration::from_secs(60)}},
        {"{ warning_threshold = 99, low_memory_threshold = 150, pass_threshold = 10 }",
         {EvictionPolicy::Lru, 99, 150, 10, Duration::from_secs(60)}},
        {"{ hot_entry_age = \"0s\" }", {EvictionPolicy::Lru, 75, 85, 95, Duration{}}},
        {"{ hot_entry_age = \"1.5h\" }",
         {EvictionPolicy::Lru, 75, 85, 95, Duration::from_secs(5400)}},
        {"[\"lfu\", 50]", {EvictionPolicy::Lfu, 50, 85, 95, Duration::from_secs(60)}},
        // TOML leaves values after the fifth unread.
        {"[\"lfu\", 50, 60, 70, \"2m\", \"sixth\"]",
         {EvictionPolicy::Lfu, 50, 60, 70, Duration::from_secs(120)}},
    });
    // JSON accepts the one-key policy form with null inside, and "2m" reads as 120 seconds.
    auto json =
        read_json<EvictionConfig>(R"({"policy": {"tinylfu": null}, "hot_entry_age": "2m"})");
    ASSERT_TRUE(json) << json.error().text();
    EXPECT_EQ(json->policy, EvictionPolicy::TinyLfu);
    EXPECT_EQ(json->hot_entry_age, Duration::from_secs(120));
}

TEST(EvictionRecord, RefusedValues) {
    // A bare string is refused at the top level because the whole config is a struct, not the
    // policy; thresholds are u8, so 256 and -1 fail, a float fails even when whole, and so does a
    // numeric string; a duration must be a string, and a TOML datetime reaches it as a map.
    expect_toml_refusals<EvictionConfig>({
        {"\"lru\"", "invalid type: string \"lru\", expected struct EvictionConfig"},
        {"true", "invalid type: boolean `true`, expected struct EvictionConfig"},
        {"1979-05-27", "unknown field `$__toml_private_datetime`, expected " + kNames},
        {"{ max_age = \"1m\" }", "unknown field `max_age`, expected " + kNames},
        {"{ policy = \"LRU\" }", "unknown variant `LRU`, expected one of `lru`, `lfu`, `tinylfu`"},
        {"{ policy = \"lru \" }",
         "unknown variant `lru `, expected one of `lru`, `lfu`, `tinylfu`"},
        {"{ policy = 1 }", "wanted string or table"},
        {"{ policy = 1979-05-27 }", "wanted string or table"},
        {"{ policy = {} }", "wanted exactly 1 element, found 0 elements"},
        {"{ warning_threshold = 256 }", "invalid value: integer `256`, expected u8"},
        {"{ pass_threshold = -1 }", "invalid value: integer `-1`, expected u8"},
        {"{ low_memory_threshold = 75.0 }", "invalid type: floating point `75.0`, expected u8"},
        {"{ warning_threshold = \"75\" }", "invalid type: string \"75\", expected u8"},
        {"{ hot_entry_age = 60 }", "invalid type: integer `60`, expected a duration"},
        {"{ hot_entry_age = \"soon\" }", "invalid value: string \"soon\", expected a duration"},
        {"{ hot_entry_age = 1979-05-27 }", "invalid type: map, expected a duration"},
    });
    // Unlike TOML, JSON refuses repeated keys and a sixth positional value; an unknown field is
    // still reported with the full list of names.
    expect_json_refusals<EvictionConfig>({
        {R"({"policy": "lru", "policy": "lfu"})", "duplicate field `policy`"},
        {R"({"policy": 1})", "expected value"},
        {R"(["lfu", 50, 60, 70, "2m", 1])", "trailing characters"},
        {R"({"policy": "lru", "max_age": 1})", "unknown field `max_age`, expected " + kNames},
    });
}

TEST(EvictionRecord, WrittenForms) {
    // Out-of-order thresholds and ones over 100 are written back unchanged, and 90 seconds is
    // written as "1m 30s".
    EvictionConfig c{EvictionPolicy::TinyLfu, 0, 150, 255, Duration::from_secs(90)};
    EXPECT_EQ(*to_toml(c),
              "policy = \"tinylfu\"\nwarning_threshold = 0\nlow_memory_threshold = "
              "150\npass_threshold = 255\n"
              "hot_entry_age = \"1m 30s\"\n");
    expect_round_trip(c);
    // 7200 seconds is a whole number of hours, so it is written as "2h".
    EXPECT_EQ(
        *to_toml(EvictionConfig{.hot_entry_age = Duration::from_secs(7200)}),
        "policy = \"lru\"\nwarning_threshold = 75\nlow_memory_threshold = 85\npass_threshold = 95\n"
        "hot_entry_age = \"2h\"\n");
}

}  // namespace
