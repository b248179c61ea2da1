#include "config/types/cache/reflect.hpp"

#include <gtest/gtest.h>

#include "config/types/cache/record_test_support.hpp"

using namespace corvane::config;
using namespace corvane::config::testing_support;

namespace {

const std::string kNames =
    "one of `enabled`, `default_mode`, `ttl_multiplier`, `emergency_purge_tag`, `queue_purges`, "
    "`max_queued_purges`, `auto_disable_after`, `persist`, `state_file`";

TEST(ReflectRecord, DefaultForms) {
    expect_default_forms<ReflectConfig>(
        R"(enabled = false
default_mode = "ttl_extension"
ttl_multiplier = 10
emergency_purge_tag = "emergency"
queue_purges = true
max_queued_purges = 10000
auto_disable_after = "1day"
persist = true
state_file = "/var/lib/corvane/reflect-state.json"
)",
        R"({
  "enabled": false,
  "default_mode": "ttl_extension",
  "ttl_multiplier": 10,
  "emergency_purge_tag": "emergency",
  "queue_purges": true,
  "max_queued_purges": 10000,
  "auto_disable_after": "1day",
  "persist": true,
  "state_file": "/var/lib/corvane/reflect-state.json"
})");
}

TEST(ReflectRecord, AcceptedValues) {
    auto with = [](auto change) {
        ReflectConfig c;
        change(c);
        return c;
    };
    expect_readings<ReflectConfig>({
        {"{ enabled = true }", with([](ReflectConfig& c) { c.enabled = true; })},
        {"[true, \"full\"]", with([](ReflectConfig& c) {
             c.enabled = true;
             c.default_mode = ReflectMode::Full;
         })},
        {"{ default_mode = { selective = {} } }",
         with([](ReflectConfig& c) { c.default_mode = ReflectMode::Selective; })},
        {"{ ttl_multiplier = 0, max_queued_purges = 0, emergency_purge_tag = \"\" }",
         with([](ReflectConfig& c) {
             c.ttl_multiplier = 0;
             c.max_queued_purges = 0;
             c.emergency_purge_tag = "";
         })},
        {"{ auto_disable_after = \"24h\" }", ReflectConfig{}},
        {"{ auto_disable_after = \"0s\", state_file = \"relative/x y.json\" }",
         with([](ReflectConfig& c) {
             c.auto_disable_after = Duration{};
             c.state_file = "relative/x y.json";
         })},
        // Read here; the checks after loading refuse more than ten years.
        {"{ auto_disable_after = \"11y\" }", with([](ReflectConfig& c) {
             c.auto_disable_after = Duration::from_secs(11 * 31557600ull);
         })},
        {"[false, \"full\", 2, \"t\", false, 5, \"1h\", false, \"/tmp/s.json\", \"tenth\"]",
         with([](ReflectConfig& c) {
             c.default_mode = ReflectMode::Full;
             c.ttl_multiplier = 2;
             c.emergency_purge_tag = "t";
             c.queue_purges = false;
             c.max_queued_purges = 5;
             c.auto_disable_after = Duration::from_secs(3600);
             c.persist = false;
             c.state_file = "/tmp/s.json";
         })},
    });
}

TEST(ReflectRecord, RefusedValues) {
    expect_toml_refusals<ReflectConfig>({
        {"true", "invalid type: boolean `true`, expected struct ReflectConfig"},
        {"1979-05-27", "unknown field `$__toml_private_datetime`, expected " + kNames},
        {"{ mode = \"full\" }", "unknown field `mode`, expected " + kNames},
        {"{ persist = 1 }", "invalid type: integer `1`, expected a boolean"},
        {"{ queue_purges = \"yes\" }", "invalid type: string \"yes\", expected a boolean"},
        {"{ default_mode = \"Full\" }",
         "unknown variant `Full`, expected one of `full`, `selective`, `ttl_extension`"},
        {"{ default_mode = true }", "wanted string or table"},
        {"{ default_mode = { full = {}, selective = {} } }",
         "wanted exactly 1 element, more than 1 element"},
        {"{ ttl_multiplier = 2.5 }", "invalid type: floating point `2.5`, expected u32"},
        {"{ ttl_multiplier = -1 }", "invalid value: integer `-1`, expected u32"},
        {"{ emergency_purge_tag = 5 }", "invalid type: integer `5`, expected a string"},
        {"{ max_queued_purges = -1 }", "invalid value: integer `-1`, expected usize"},
        {"{ max_queued_purges = \"10\" }", "invalid type: string \"10\", expected usize"},
        {"{ auto_disable_after = 86400 }", "invalid type: integer `86400`, expected a duration"},
        {"{ auto_disable_after = \"a day\" }",
         "invalid value: string \"a day\", expected a duration"},
        {"{ state_file = 5 }", "invalid type: integer `5`, expected path string"},
    });
    expect_json_refusals<ReflectConfig>({
        {R"({"default_mode": 1})", "expected value"},
        {R"({"persist": true, "persist": false})", "duplicate field `persist`"},
        {R"([false, "full", 2, "t", false, 5, "1h", false, "/s", 0])", "trailing characters"},
    });
}

TEST(ReflectRecord, WrittenForms) {
    ReflectConfig c;
    c.enabled = true;
    c.default_mode = ReflectMode::Selective;
    c.max_queued_purges = 18446744073709551615ull;
    c.auto_disable_after = Duration::from_secs(5400);
    c.state_file = "/srv/reflect.json";
    EXPECT_EQ(*to_toml(c), R"(enabled = true
default_mode = "selective"
ttl_multiplier = 10
emergency_purge_tag = "emergency"
queue_purges = true
max_queued_purges = 18446744073709551615
auto_disable_after = "1h 30m"
persist = true
state_file = "/srv/reflect.json"
)");
    // A count beyond the TOML integers still comes back through JSON.
    auto json = read_json<ReflectConfig>(*to_json(c));
    ASSERT_TRUE(json) << json.error().text();
    EXPECT_TRUE(*json == c);
    c.max_queued_purges = 1;
    expect_round_trip(c);
}

}  // namespace
