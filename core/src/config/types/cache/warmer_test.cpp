#include "config/types/cache/warmer.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "config/types/cache/record_test_support.hpp"

using namespace corvane::config;
using namespace corvane::config::testing_support;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

const std::string kNames =
    "one of `enabled`, `concurrency`, `request_timeout`, `rate_limit`, `discovery_timeout`, "
    "`deny_private_addresses`, `allowed_hosts`, `retry_failed`, `max_retries`, `retry_delay`, "
    "`encodings`, "
    "`max_urls_per_run`, `warm_only_cacheable`, `schedule`, `source`, `proxy_url`, `default_host`, "
    "`default_scheme`";

TEST(WarmerRecord, DefaultForms) {
    expect_default_forms<CacheWarmerConfig>(
        R"(enabled = false
concurrency = 4
request_timeout = "10s"
rate_limit = 20.0
discovery_timeout = "5m"
deny_private_addresses = true
allowed_hosts = []
retry_failed = true
max_retries = 3
retry_delay = "5s"
encodings = [
    "gzip, deflate, br, zstd",
    "",
]
max_urls_per_run = 10000
warm_only_cacheable = true
source = []

[schedule]
mode = "disabled"
value = ""
)",
        R"({
  "enabled": false,
  "concurrency": 4,
  "request_timeout": "10s",
  "rate_limit": 20.0,
  "discovery_timeout": "5m",
  "deny_private_addresses": true,
  "allowed_hosts": [],
  "retry_failed": true,
  "max_retries": 3,
  "retry_delay": "5s",
  "encodings": [
    "gzip, deflate, br, zstd",
    ""
  ],
  "max_urls_per_run": 10000,
  "warm_only_cacheable": true,
  "schedule": {
    "mode": "disabled",
    "value": ""
  },
  "source": [],
  "proxy_url": null
})");
    EXPECT_EQ(default_warmer_encodings(),
              (std::vector<std::string>{"gzip, deflate, br, zstd", ""}));
}

TEST(WarmerRecord, AcceptedValues) {
    struct Case {
        std::string toml;
        std::function<void(CacheWarmerConfig&)> edit;
    };
    const Case cases[] = {
        {"{ enabled = true }", [](CacheWarmerConfig& w) { w.enabled = true; }},
        {"[true, 8]",
         [](CacheWarmerConfig& w) {
             w.enabled = true;
             w.concurrency = 8;
         }},
        {"{ rate_limit = 5 }", [](CacheWarmerConfig& w) { w.rate_limit = 5.0; }},
        {"{ rate_limit = 0.5 }", [](CacheWarmerConfig& w) { w.rate_limit = 0.5; }},
        // Zero reads here; the checks after loading refuse it for an enabled warmer.
        {"{ concurrency = 0, max_urls_per_run = 0 }",
         [](CacheWarmerConfig& w) {
             w.concurrency = 0;
             w.max_urls_per_run = 0;
         }},
        {"{ concurrency = 9223372036854775807 }",
         [](CacheWarmerConfig& w) { w.concurrency = 9223372036854775807ull; }},
        {"{ max_retries = 4294967295 }", [](CacheWarmerConfig& w) { w.max_retries = 4294967295u; }},
        {"{ encodings = [] }", [](CacheWarmerConfig& w) { w.encodings.clear(); }},
        {"{ encodings = [\"\"] }", [](CacheWarmerConfig& w) { w.encodings = {""}; }},
        {"{ allowed_hosts = [\"b\", \"a\", \"b\"] }",
         [](CacheWarmerConfig& w) {
             w.allowed_hosts = {"b", "a", "b"};
         }},
        {"{ proxy_url = \"\", default_host = \"\" }",
         [](CacheWarmerConfig& w) {
             w.proxy_url = "";
             w.default_host = "";
         }},
        {"{ default_scheme = \"https\" }",
         [](CacheWarmerConfig& w) { w.default_scheme = UrlScheme::Https; }},
        {"{ default_scheme = { http = {} } }",
         [](CacheWarmerConfig& w) { w.default_scheme = UrlScheme::Http; }},
        {"{ retry_delay = \"90s\", request_timeout = \"0s\" }",
         [](CacheWarmerConfig& w) {
             w.retry_delay = Duration::from_secs(90);
             w.request_timeout = Duration{};
         }},
        {"{ schedule = { mode = \"interval\" } }",
         [](CacheWarmerConfig& w) { w.schedule.mode = WarmerScheduleMode::Interval; }},
        {"{ schedule = [\"cron\", \"0 0 * * * *\"] }",
         [](CacheWarmerConfig& w) {
             w.schedule = {WarmerScheduleMode::Cron, "0 0 * * * *"};
         }},
        {"{ schedule = { mode = { cron = [] }, value = \" not checked \" } }",
         [](CacheWarmerConfig& w) {
             w.schedule = {WarmerScheduleMode::Cron, " not checked "};
         }},
        {"{ schedule = [] }", [](CacheWarmerConfig&) {}},
        // Nineteen values: the TOML format reads the first eighteen.
        {"[false, 4, \"10s\", 20.0, \"5m\", true, [], true, 3, \"5s\", [\"br\"], 10000, true, {}, "
         "[], \"http://p\", "
         "\"h\", \"http\", \"extra\"]",
         [](CacheWarmerConfig& w) {
             w.encodings = {"br"};
             w.proxy_url = "http://p";
             w.default_host = "h";
             w.default_scheme = UrlScheme::Http;
         }},
    };
    for (const Case& c : cases) {
        CacheWarmerConfig want;
        c.edit(want);
        expect_readings<CacheWarmerConfig>({{c.toml, want}});
    }
    auto json = read_json<CacheWarmerConfig>(
        R"({"proxy_url": null, "default_host": null, "default_scheme": {"https": null}, "concurrency": 18446744073709551615})");
    ASSERT_TRUE(json) << json.error().text();
    EXPECT_FALSE(json->proxy_url || json->default_host);
    EXPECT_EQ(json->default_scheme, UrlScheme::Https);
    EXPECT_EQ(json->concurrency, 18446744073709551615ull);
}

TEST(WarmerRecord, RefusedValues) {
    const std::string nineteen =
        "[false, 4, \"10s\", 20.0, \"5m\", true, [], true, 3, \"5s\", [], 10000, true, {}, [], "
        "null, null, null, 1]";
    expect_toml_refusals<CacheWarmerConfig>({
        {"\"on\"", "invalid type: string \"on\", expected struct CacheWarmerConfig"},
        {"1979-05-27", "unknown field `$__toml_private_datetime`, expected " + kNames},
        {"{ rate = 5 }", "unknown field `rate`, expected " + kNames},
        {"{ enabled = \"yes\" }", "invalid type: string \"yes\", expected a boolean"},
        {"{ concurrency = -1 }", "invalid value: integer `-1`, expected usize"},
        {"{ concurrency = 2.5 }", "invalid type: floating point `2.5`, expected usize"},
        {"{ max_urls_per_run = -5 }", "invalid value: integer `-5`, expected usize"},
        {"{ max_retries = 4294967296 }", "invalid value: integer `4294967296`, expected u32"},
        {"{ max_retries = true }", "invalid type: boolean `true`, expected u32"},
        {"{ rate_limit = \"5\" }", "invalid type: string \"5\", expected f64"},
        {"{ request_timeout = 10 }", "invalid type: integer `10`, expected a duration"},
        {"{ discovery_timeout = \"forever\" }",
         "invalid value: string \"forever\", expected a duration"},
        {"{ allowed_hosts = \"a\" }", "invalid type: string \"a\", expected a sequence"},
        {"{ encodings = [\"br\", 1] }", "invalid type: integer `1`, expected a string"},
        {"{ proxy_url = 1 }", "invalid type: integer `1`, expected a string"},
        {"{ default_host = [] }", "invalid type: sequence, expected a string"},
        {"{ default_scheme = \"HTTPS\" }", "unknown variant `HTTPS`, expected `http` or `https`"},
        {"{ default_scheme = 1 }", "wanted string or table"},
        {"{ schedule = \"cron\" }",
         "invalid type: string \"cron\", expected struct WarmerScheduleConfig"},
        {"{ schedule = { interval = \"5m\" } }",
         "unknown field `interval`, expected `mode` or `value`"},
        {"{ schedule = { mode = \"Cron\" } }",
         "unknown variant `Cron`, expected one of `disabled`, `interval`, `cron`"},
        {"{ schedule = { mode = 1 } }", "wanted string or table"},
        {"{ schedule = { value = 300 } }", "invalid type: integer `300`, expected a string"},
        {"{ source = { type = \"sitemap\", url = \"u\" } }",
         "invalid type: map, expected a sequence"},
    });
    expect_json_refusals<CacheWarmerConfig>({
        {R"({"enabled": true, "enabled": false})", "duplicate field `enabled`"},
        {R"({"default_scheme": 1})", "expected value"},
        {R"({"default_scheme": "ftp"})", "unknown variant `ftp`, expected `http` or `https`"},
        {R"({"schedule": {"mode": "cron", "mode": "interval"}})", "duplicate field `mode`"},
        {R"({"schedule": ["cron", "x", "y"]})", "trailing characters"},
        {R"({"enabled": null})", "invalid type: null, expected a boolean"},
        {nineteen, "trailing characters"},
    });
}

TEST(WarmerRecord, WrittenForms) {
    CacheWarmerConfig w;
    w.rate_limit = 5;
    w.retry_delay = Duration::from_secs(90);
    w.default_host = "www.example.com:8443";
    w.proxy_url = "";
    w.schedule = {WarmerScheduleMode::Interval, "1h"};
    w.source = {WarmerStaticSource{{"/a", "/b"}},
                WarmerSitemapSource{"https://example.com/sitemap.xml"}};
    const std::string toml = *to_toml(w);
    EXPECT_THAT(toml, HasSubstr("\nrate_limit = 5.0\n"));
    EXPECT_THAT(toml, HasSubstr("\nretry_delay = \"1m 30s\"\n"));
    EXPECT_THAT(
        toml,
        HasSubstr("warm_only_cacheable = true\nproxy_url = \"\"\ndefault_host = "
                  "\"www.example.com:8443\"\n"
                  "\n[schedule]\nmode = \"interval\"\nvalue = \"1h\"\n"
                  "\n[[source]]\ntype = \"static\"\nurls = [\n    \"/a\",\n    \"/b\",\n]\n"
                  "\n[[source]]\ntype = \"sitemap\"\nurl = \"https://example.com/sitemap.xml\"\n"));
    EXPECT_THAT(toml, Not(HasSubstr("default_scheme")));
    const std::string json = *to_json(w, JsonStyle::Compact);
    EXPECT_THAT(json, HasSubstr(R"("rate_limit":5.0,)"));
    EXPECT_THAT(
        json,
        HasSubstr(
            R"("schedule":{"mode":"interval","value":"1h"},"source":[{"type":"static","urls":["/a","/b"]},)"
            R"({"type":"sitemap","url":"https://example.com/sitemap.xml"}],"proxy_url":"",)"
            R"("default_host":"www.example.com:8443"})"));
    expect_round_trip(w);
    w.default_scheme = UrlScheme::Https;
    w.default_host.reset();
    EXPECT_THAT(*to_toml(w), HasSubstr("proxy_url = \"\"\ndefault_scheme = \"https\"\n"));
    EXPECT_THAT(*to_json(w, JsonStyle::Compact),
                HasSubstr(R"("proxy_url":"","default_scheme":"https"})"));
    expect_round_trip(w);
}

}  // namespace
