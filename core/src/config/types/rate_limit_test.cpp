#include "config/types/rate_limit.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "config/types/show_test_support.hpp"

using namespace corvane::config;
using namespace corvane::config::testing_support;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// A present `[rate_limit]` is an inert control: the fixtures acknowledge it
// so that they stay loadable with the checks on.
const std::string kAcknowledged = "[security]\ni_understand_inert_controls = true\n";

std::string doc(const std::string& snippet) { return with_server(snippet, kAcknowledged); }

const char* kDefaultToml = R"([rate_limit]
enabled = true
default_limit = 1000
default_window = "1m"
default_burst = 100
key_type = "ip"
include_ip = true
include_path = false
exclude_paths = []
exclude_ips = []
add_headers = true
rules = []
cleanup_interval = "1m"
dry_run = false
)";

const char* kDefaultJson = R"("rate_limit": {
    "enabled": true,
    "default_limit": 1000,
    "default_window": "1m",
    "default_burst": 100,
    "key_type": "ip",
    "include_ip": true,
    "include_path": false,
    "exclude_paths": [],
    "exclude_ips": [],
    "add_headers": true,
    "rules": [],
    "cleanup_interval": "1m",
    "dry_run": false
  })";

TEST(RateLimitTable, AbsentStaysAbsent) {
    LoadResult r = load_snippet(kServer);
    ASSERT_TRUE(r) << r.error().display();
    EXPECT_FALSE(r->rate_limit.has_value());
    EXPECT_THAT(show_toml(*r), Not(HasSubstr("[rate_limit")));
    EXPECT_EQ(json_member(show_json(*r), "rate_limit"), "\"rate_limit\": null");
}

TEST(RateLimitTable, DefaultsOfAPresentTable) {
    for (const std::string& v : {std::string("[rate_limit]\n"), std::string("rate_limit = []\n")}) {
        LoadResult r = load_snippet(doc(v));
        ASSERT_TRUE(r) << v << r.error().display();
        ASSERT_TRUE(r->rate_limit.has_value());
        EXPECT_EQ(toml_table(show_toml(*r), "rate_limit"), kDefaultToml) << v;
        EXPECT_EQ(json_member(show_json(*r), "rate_limit"), kDefaultJson) << v;
    }
    // Short arrays keep the remaining defaults; a fourteenth value is ignored.
    LoadResult arr = load_snippet(doc("rate_limit = [false]\n"));
    ASSERT_TRUE(arr) << arr.error().display();
    EXPECT_FALSE(arr->rate_limit->enabled);
    EXPECT_EQ(arr->rate_limit->default_limit, 1000u);
    LoadResult full =
        load_snippet(doc("rate_limit = [true, 5, \"2s\", 6, \"global\", false, true, [\"/h\"], "
                         "[\"10.0.0.0/8\"], false, [], \"3s\","
                         " true, \"surplus\"]\n"));
    ASSERT_TRUE(full) << full.error().display();
    EXPECT_EQ(full->rate_limit->key_type, RateLimitKeyType::Global);
    EXPECT_EQ(full->rate_limit->cleanup_interval, Duration::from_secs(3));
    EXPECT_TRUE(full->rate_limit->dry_run);
}

TEST(RateLimitTable, RefusedValues) {
    struct Case {
        std::string snippet;
        std::string message;
    };
    const std::string table_keys =
        "one of `enabled`, `default_limit`, `default_window`, `default_burst`, `key_type`, "
        "`include_ip`, "
        "`include_path`, `exclude_paths`, `exclude_ips`, `add_headers`, `rules`, "
        "`cleanup_interval`, `dry_run`";
    const std::string rule_keys = "one of `name`, `match`, `limit`, `window`, `burst`, `key_type`";
    const std::string matcher_keys =
        "one of `path_prefix`, `path_regex`, `method`, `methods`, `header`, `header_value`";
    const std::string rule =
        "[[rate_limit.rules]]\nmatch = { path_prefix = \"/api\" }\nlimit = 10\nwindow = \"1s\"\n";
    const Case cases[] = {
        {"rate_limit = true\n", "invalid type: boolean `true`, expected struct RateLimitConfig"},
        {"rate_limit = 1979-05-27\n",
         "unknown field `$__toml_private_datetime`, expected " + table_keys},
        {"[rate_limit]\nburst = 5\n", "unknown field `burst`, expected " + table_keys},
        {"[rate_limit]\ndefault_window = 60\n", "invalid type: integer `60`, expected a duration"},
        {"[rate_limit]\ncleanup_interval = \"often\"\n",
         "invalid value: string \"often\", expected a duration"},
        {"[rate_limit]\ndefault_limit = -1\n", "invalid value: integer `-1`, expected u64"},
        {"[rate_limit]\ndefault_burst = 1.5\n", "invalid type: floating point `1.5`, expected u64"},
        {"[rate_limit]\nkey_type = \"IP\"\n",
         "unknown variant `IP`, expected one of `ip`, `path`, `ip_path`, `global`"},
        {"[rate_limit]\nkey_type = \"ip-path\"\n", "unknown variant `ip-path`, expected one of"},
        {"[rate_limit]\nkey_type = 1\n", "wanted string or table"},
        {"[rate_limit]\nexclude_ips = [\"10.0.0.1\"]\n", "invalid IP address syntax"},
        {"[rate_limit]\nexclude_paths = [1]\n", "invalid type: integer `1`, expected a string"},
        {"[rate_limit]\ndry_run = \"no\"\n", "invalid type: string \"no\", expected a boolean"},
        {"[rate_limit.rules]\nlimit = 1\n", "invalid type: map, expected a sequence"},
        {"[[rate_limit.rules]]\nmatch = {}\nlimit = 10\n", "missing field `window`"},
        {"[[rate_limit.rules]]\nlimit = 10\n", "missing field `match`"},
        {"[[rate_limit.rules]]\nmatch = {}\nwindow = \"1s\"\n", "missing field `limit`"},
        {"[[rate_limit.rules]]\nmatch = {}\nlimit = 10\nwindow = \"1s\"\nLimit = 5\n",
         "unknown field `Limit`, expected " + rule_keys},
        {"[[rate_limit.rules]]\nmatch = {}\nlimit = -5\nwindow = \"1s\"\n",
         "invalid value: integer `-5`, expected u64"},
        {"[[rate_limit.rules]]\nmatch = {}\nlimit = 1\nwindow = 1\n",
         "invalid type: integer `1`, expected a duration"},
        {"[[rate_limit.rules]]\nmatch = {}\nlimit = 1\nwindow = \"1s\"\nkey_type = \"Global\"\n",
         "unknown variant `Global`, expected one of `ip`, `path`, `ip_path`, `global`"},
        {"[[rate_limit.rules]]\nmatch = \"/api\"\nlimit = 1\nwindow = \"1s\"\n",
         "invalid type: string \"/api\", expected struct RateLimitMatcher"},
        {"[[rate_limit.rules]]\nmatch = { path = \"/\" }\nlimit = 1\nwindow = \"1s\"\n",
         "unknown field `path`, expected " + matcher_keys},
        {"[[rate_limit.rules]]\nmatch = { methods = \"GET\" }\nlimit = 1\nwindow = \"1s\"\n",
         "invalid type: string \"GET\", expected a sequence"},
        {"rate_limit = { rules = [5] }\n",
         "invalid type: integer `5`, expected struct RateLimitRule"},
        // The array form of a rule: `name` may be left off; the number is the
        // place of the first missing one of `match`, `limit`, `window`.
        {"rate_limit = { rules = [[]] }\n",
         "invalid length 1, expected struct RateLimitRule with 6 elements"},
        {"rate_limit = { rules = [[\"n\"]] }\n",
         "invalid length 1, expected struct RateLimitRule with 6 elements"},
        {"rate_limit = { rules = [[\"n\", {}]] }\n",
         "invalid length 2, expected struct RateLimitRule with 6 elements"},
        {"rate_limit = { rules = [[\"n\", {}, 100]] }\n",
         "invalid length 3, expected struct RateLimitRule with 6 elements"},
        // A matcher array needs all six values; the number is the count given.
        {"rate_limit = { rules = [{ match = [\"/a\", \"^/a\", \"GET\", [\"GET\"], \"X\"], limit = "
         "1, window = \"1s\" }] }\n",
         "invalid length 5, expected struct RateLimitMatcher with 6 elements"},
        {"rate_limit = { rules = [{ match = [\"/a\", \"^/a\", \"GET\", \"POST\", \"X\"], limit = "
         "1, window = \"1s\" }] }\n",
         "invalid type: string \"POST\", expected a sequence"},
        // The third rule fails: the whole configuration fails.
        {rule + rule + "[[rate_limit.rules]]\nmatch = {}\nlimit = 10\n", "missing field `window`"},
    };
    for (const Case& c : cases)
        EXPECT_THAT(load_error(doc(c.snippet)), HasSubstr(c.message)) << c.snippet;
}

// The checks refuse a rule without a condition or with a zero limit; the
// reader keeps them.
TEST(RateLimitRules, OptionalKeysStayUnset) {
    LoadResult r =
        load_unchecked(doc("[rate_limit]\nkey_type = \"global\"\ndefault_burst = 7\n"
                           "[[rate_limit.rules]]\nmatch = {}\nlimit = 0\nwindow = \"1m\"\n"
                           "[[rate_limit.rules]]\nname = \"api\"\nlimit = 100\nwindow = "
                           "\"1s\"\nburst = 0\nkey_type = \"ip_path\"\n"
                           "match = { path_prefix = \"/api\", methods = [] }\n"));
    ASSERT_TRUE(r) << r.error().display();
    const auto& rules = r->rate_limit->rules;
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_FALSE(rules[0].name || rules[0].burst || rules[0].key_type || rules[0].match.methods);
    EXPECT_EQ(rules[0].limit, 0u);
    EXPECT_EQ(rules[1].burst, 0u);
    EXPECT_EQ(rules[1].key_type, RateLimitKeyType::IpPath);
    ASSERT_TRUE(rules[1].match.methods.has_value());
    EXPECT_TRUE(rules[1].match.methods->empty());

    const std::string toml = show_toml(*r);
    EXPECT_THAT(
        toml,
        HasSubstr(
            "\n[[rate_limit.rules]]\nlimit = 0\nwindow = \"1m\"\n\n[rate_limit.rules.match]\n"
            "\n[[rate_limit.rules]]\nname = \"api\"\nlimit = 100\nwindow = \"1s\"\nburst = 0\n"
            "key_type = \"ip_path\"\n\n[rate_limit.rules.match]\npath_prefix = \"/api\"\n"
            "methods = []\n"));
    EXPECT_THAT(show_json(*r), HasSubstr(R"("rules": [
      {
        "name": null,
        "match": {
          "path_prefix": null,
          "path_regex": null,
          "method": null,
          "methods": null,
          "header": null,
          "header_value": null
        },
        "limit": 0,
        "window": "1m",
        "burst": null,
        "key_type": null
      },)"));

    // A rule without any match condition reads; the checks refuse it.
    LoadResult arr = load_unchecked(doc("rate_limit = { rules = [[\"n\", {}, 100, \"1m\"]] }\n"));
    ASSERT_TRUE(arr) << arr.error().display();
    EXPECT_EQ(arr->rate_limit->rules[0].name, "n");
    EXPECT_FALSE(arr->rate_limit->rules[0].burst.has_value());
}

TEST(RateLimitTable, EveryKeySurvivesARoundTrip) {
    const std::string text =
        kServer + kAcknowledged +
        "[rate_limit]\n"
        "enabled = false\ndefault_limit = 9223372036854775807\ndefault_window = \"1h 30m\"\n"
        "default_burst = 0\nkey_type = \"path\"\ninclude_ip = false\ninclude_path = true\n"
        "exclude_paths = [\"/health\", \"/metrics\"]\nexclude_ips = [\"10.0.0.1/32\"]\n"
        "add_headers = false\ncleanup_interval = \"250ms\"\ndry_run = true\n"
        "[[rate_limit.rules]]\nname = \"login\"\nlimit = 5\nwindow = \"1m\"\nburst = 2\n"
        "key_type = \"ip\"\n"
        "[rate_limit.rules.match]\npath_prefix = \"/login\"\npath_regex = \"^/login(/|$)\"\n"
        "method = \"POST\"\nmethods = [\"POST\", \"PUT\"]\nheader = \"X-Client\"\n"
        "header_value = \"web\"\n";
    std::string shown;
    LoadResult second = round_trip(text, shown);
    ASSERT_TRUE(second) << second.error().display() << "\n" << shown;
    EXPECT_EQ(toml_table(shown, "rate_limit"),
              "[rate_limit]\n"
              "enabled = false\n"
              "default_limit = 9223372036854775807\n"
              "default_window = \"1h 30m\"\n"
              "default_burst = 0\n"
              "key_type = \"path\"\n"
              "include_ip = false\n"
              "include_path = true\n"
              "exclude_paths = [\n    \"/health\",\n    \"/metrics\",\n]\n"
              "exclude_ips = [\"10.0.0.1/32\"]\n"
              "add_headers = false\n"
              "cleanup_interval = \"250ms\"\n"
              "dry_run = true\n"
              "\n[[rate_limit.rules]]\n"
              "name = \"login\"\nlimit = 5\nwindow = \"1m\"\nburst = 2\nkey_type = \"ip\"\n"
              "\n[rate_limit.rules.match]\n"
              "path_prefix = \"/login\"\npath_regex = \"^/login(/|$)\"\nmethod = \"POST\"\n"
              "methods = [\n    \"POST\",\n    \"PUT\",\n]\nheader = \"X-Client\"\nheader_value = "
              "\"web\"\n");
}

// The JSON readers (the re-read that places an error of a lone JSON file).
TEST(RateLimitJson, ReaderForms) {
    auto absent = Config::deserialize_json(R"({"server": {"listeners": []}, "rate_limit": null})");
    ASSERT_TRUE(absent) << absent.error().text();
    EXPECT_FALSE(absent->rate_limit.has_value());

    auto rl = read_json<RateLimitConfig>(
        R"({"key_type": {"path": null}, "rules": [{"name": null, "match": {"method": null}, "limit": 1,)"
        R"( "window": "1s", "burst": null, "key_type": null}]})");
    ASSERT_TRUE(rl) << rl.error().text();
    EXPECT_EQ(rl->key_type, RateLimitKeyType::Path);
    EXPECT_FALSE(rl->rules[0].name || rl->rules[0].match.method || rl->rules[0].burst);

    struct Case {
        const char* json;
        std::string message;
    };
    const Case refused[] = {
        {R"({"enabled": true, "enabled": true})", "duplicate field `enabled`"},
        {R"({"default_limit": null})", "invalid type: null, expected u64"},
        {R"({"rules": [{"match": {}, "limit": 1, "window": "1s", "limit": 2}]})",
         "duplicate field `limit`"},
        {R"({"rules": [[null, {}, 1, "1s", null, null, 7]]})", "trailing characters"},
        {R"({"rules": [["n", {}, 1]]})",
         "invalid length 3, expected struct RateLimitRule with 6 elements"},
        {R"({"key_type": "IP"})", "unknown variant `IP`"},
    };
    for (const Case& c : refused) {
        auto r = read_json<RateLimitConfig>(c.json);
        ASSERT_FALSE(r) << c.json;
        EXPECT_THAT(r.error().text(), HasSubstr(c.message)) << c.json;
    }
}

}  // namespace

namespace {

TEST(RateLimitJson, ErrorsOfALoneJsonFileCarryLineAndColumn) {
    const std::string text =
        "{\n  \"server\": {\"listeners\": [{\"address\": \"127.0.0.1:8080\"}]},\n  \"rate_limit\": "
        "{\n    \"rules\": [{\"match\": {}, \"limit\": 1}]\n  }\n}\n";
    EXPECT_THAT(load_error(text, "corvane.json"),
                HasSubstr("corvane.json:4:39: missing field `window`"));
}

}  // namespace
