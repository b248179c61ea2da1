/*
 * Checks the bot TTL records with the shared record test helpers: default written forms in TOML
 * and JSON, readings in table and array shapes, the refusal message for each malformed value,
 * written forms with rules, and the ordering used by longest_bot_ttl. Readings are compared as
 * whole BotTtlConfig values. A changed default or field order therefore shows up here.
 */
#include "config/types/cache/bot_ttl.hpp"

#include <gtest/gtest.h>

#include "config/types/cache/record_test_support.hpp"

using namespace corvane::config;
using namespace corvane::config::testing_support;

namespace {

// The tail of every unknown-field message at this level. It lists the keys in the record's field
// order, so reordering the record changes it.
const std::string kNames = "one of `enabled`, `default_ttl`, `rules`, `fallback_patterns`";
const Duration kHour = Duration::from_secs(3600);

// A rule as it stands straight after reading, before any compile step fills the pattern pointer.
// == ignores that pointer either way.
BotTtlRule rule(std::string pattern, Duration ttl) {
    return BotTtlRule{std::move(pattern), ttl, nullptr};
}

TEST(BotTtlRecord, DefaultForms) {
    // An empty rule list is written inline as `rules = []` among the plain keys, while the five
    // fallback patterns span one line each.
    expect_default_forms<BotTtlConfig>(
        R"(enabled = false
default_ttl = "1h"
rules = []
fallback_patterns = [
    "bot",
    "crawler",
    "spider",
    "slurp",
    "archiver",
]
)",
        R"({
  "enabled": false,
  "default_ttl": "1h",
  "rules": [],
  "fallback_patterns": [
    "bot",
    "crawler",
    "spider",
    "slurp",
    "archiver"
  ]
})");
    EXPECT_EQ(BotTtlConfig{}.fallback_patterns, default_bot_fallback_patterns());
}

TEST(BotTtlRecord, AcceptedValues) {
    const auto fallback = default_bot_fallback_patterns();
    // A rule may be a table with keys in any order or a two-item array, and a third array item is
    // ignored. A whole config in array form likewise ignores a fifth value. Repeated fallback
    // patterns are kept as they stand.
    expect_readings<BotTtlConfig>({
        {"{ enabled = true }", {true, kHour, {}, fallback}},
        {"{ rules = [] }", {false, kHour, {}, fallback}},
        {"{ default_ttl = \"2h\", fallback_patterns = [] }",
         {false, Duration::from_secs(7200), {}, {}}},
        {"{ fallback_patterns = [\"Bot\", \"Bot\"] }", {false, kHour, {}, {"Bot", "Bot"}}},
        {"{ rules = [{ ttl = \"1m 30s\", pattern = \"Googlebot\" }, [\"bing\", \"2h\", "
         "\"ignored\"]] }",
         {false,
          kHour,
          {rule("Googlebot", Duration::from_secs(90)), rule("bing", Duration::from_secs(7200))},
          fallback}},
        {"[true, \"5m\", [[\"x\", \"1s\"]], [\"y\"], \"fifth\"]",
         {true, Duration::from_secs(300), {rule("x", Duration::from_secs(1))}, {"y"}}},
        // A pattern is kept as written; only the compile step after loading judges it.
        {"{ rules = [{ pattern = \"(\", ttl = \"1s\" }] }",
         {false, kHour, {rule("(", Duration::from_secs(1))}, fallback}},
    });
    // JSON accepts the same mix of table and array rules within one list.
    auto json = read_json<BotTtlConfig>(
        R"({"rules": [{"pattern": "a", "ttl": "1h"}, ["b", "2s"]], "enabled": true})");
    ASSERT_TRUE(json) << json.error().text();
    EXPECT_TRUE(*json ==
                (BotTtlConfig{
                    true, kHour, {rule("a", kHour), rule("b", Duration::from_secs(2))}, fallback}));
}

TEST(BotTtlRecord, RefusedValues) {
    const std::string rule_names = "`pattern` or `ttl`";
    // A TOML datetime reaches the reader as a table holding one private key, so it fails as an
    // unknown field. An array rule needs exactly two items, and the derived compiled_pattern is
    // refused like any unknown key.
    expect_toml_refusals<BotTtlConfig>({
        {"true", "invalid type: boolean `true`, expected struct BotTtlConfig"},
        {"1979-05-27", "unknown field `$__toml_private_datetime`, expected " + kNames},
        {"{ rule = [] }", "unknown field `rule`, expected " + kNames},
        {"{ enabled = 1 }", "invalid type: integer `1`, expected a boolean"},
        {"{ default_ttl = 3600 }", "invalid type: integer `3600`, expected a duration"},
        {"{ default_ttl = \"soon\" }", "invalid value: string \"soon\", expected a duration"},
        {"{ rules = { pattern = \"x\", ttl = \"1s\" } }", "invalid type: map, expected a sequence"},
        {"{ rules = [\"x\"] }", "invalid type: string \"x\", expected struct BotTtlRule"},
        {"{ rules = [{ ttl = \"1s\" }] }", "missing field `pattern`"},
        {"{ rules = [{ pattern = \"x\" }] }", "missing field `ttl`"},
        {"{ rules = [{}] }", "missing field `pattern`"},
        {"{ rules = [[\"x\"]] }", "invalid length 1, expected struct BotTtlRule with 2 elements"},
        {"{ rules = [[]] }", "invalid length 0, expected struct BotTtlRule with 2 elements"},
        {"{ rules = [{ pattern = \"x\", ttl = \"1s\", name = \"n\" }] }",
         "unknown field `name`, expected " + rule_names},
        {"{ rules = [{ pattern = \"x\", ttl = 60 }] }",
         "invalid type: integer `60`, expected a duration"},
        {"{ rules = [{ pattern = 1, ttl = \"1s\" }] }",
         "invalid type: integer `1`, expected a string"},
        {"{ rules = [{ pattern = \"x\", ttl = \"1s\", compiled_pattern = \"x\" }] }",
         "unknown field `compiled_pattern`, expected " + rule_names},
        {"{ fallback_patterns = \"bot\" }", "invalid type: string \"bot\", expected a sequence"},
        {"{ fallback_patterns = [\"bot\", 1] }", "invalid type: integer `1`, expected a string"},
    });
    // JSON differs from TOML here. Repeated keys are refused, an array with a surplus item fails
    // as trailing characters where TOML ignores it, and null is not read as an absent duration.
    expect_json_refusals<BotTtlConfig>({
        {R"({"rules": [{"pattern": "x", "ttl": "1s", "pattern": "y"}]})",
         "duplicate field `pattern`"},
        {R"({"rules": [["x", "1s", "z"]]})", "trailing characters"},
        {R"([false, "1h", [], [], 1])", "trailing characters"},
        {R"({"default_ttl": null})", "invalid type: null, expected a duration"},
    });
}

TEST(BotTtlRecord, WrittenForms) {
    BotTtlConfig c{true,
                   Duration::from_secs(90),
                   {rule("Spider", kHour), rule("crawl.*", Duration::from_secs(90))},
                   {}};
    // Plain keys come first and each rule becomes a `[[rules]]` table after them. 90 s is written
    // as `1m 30s`.
    EXPECT_EQ(*to_toml(c), R"(enabled = true
default_ttl = "1m 30s"
fallback_patterns = []

[[rules]]
pattern = "Spider"
ttl = "1h"

[[rules]]
pattern = "crawl.*"
ttl = "1m 30s"
)");
    EXPECT_EQ(*to_json(c, corvane::config::JsonStyle::Compact),
              R"({"enabled":true,"default_ttl":"1m 30s","rules":[{"pattern":"Spider","ttl":"1h"},)"
              R"({"pattern":"crawl.*","ttl":"1m 30s"}],"fallback_patterns":[]})");
    expect_round_trip(c);
}

TEST(BotTtlRecord, LongestTtlComparesSecondsThenNanoseconds) {
    BotTtlConfig c;
    EXPECT_EQ(longest_bot_ttl(c), kHour);
    c.rules = {rule("a", Duration::from_secs(7200)), rule("b", Duration::from_secs(1800))};
    EXPECT_EQ(longest_bot_ttl(c), Duration::from_secs(7200));
    // 7200 s plus 1 ns: the seconds tie with the 2h rule, so the nanoseconds decide.
    c.default_ttl = Duration{7200, 1};
    EXPECT_EQ(longest_bot_ttl(c), (Duration{7200, 1}));
    // With a zero default, a single 5 ns rule is the longest.
    c = BotTtlConfig{true, Duration{}, {rule("a", Duration{0, 5})}, {}};
    EXPECT_EQ(longest_bot_ttl(c), (Duration{0, 5}));
}

}  // namespace
