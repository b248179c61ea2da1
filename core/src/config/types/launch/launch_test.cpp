#include "config/types/launch/launch.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "config/types/cache/record_test_support.hpp"
#include "config/types/launch/launch_test_support.hpp"
#include "config/types/show_test_support.hpp"

using namespace corvane::config;
using namespace corvane::config::testing_support;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

const std::string kNames =
    "one of `enabled`, `persist_state`, `state_file`, `maintenance`, `warming`, `response`, "
    "`bypass_paths`, "
    "`bypass_ips`, `max_urls`, `auto_complete`, `auto_complete_min_success_ratio`, `max_duration`, "
    "`default_host`, `default_scheme`";

const std::string kDefaultToml = R"([launch]
enabled = false
persist_state = true
state_file = "/var/lib/corvane/launch-state.json"
bypass_paths = [
    "/health",
    "/ready",
    "/admin",
    "/.well-known",
    "/robots.txt",
    "/favicon.ico",
]
bypass_ips = []
max_urls = 100000
auto_complete = true
auto_complete_min_success_ratio = 0.0
max_duration = "1h"

[launch.maintenance]
)" + std::string(kMaintenanceDefaultToml) +
                                 R"(
[launch.warming]
concurrency = 10
rate_limit = 20.0
timeout = "30s"
retry_failed = true
max_retries = 3
retry_delay = "5s"
encodings = []
user_agent = "Corvane-Warmer/1.9.0"

[launch.response]
status_code = 503
retry_after = 300
robots_tag = "noindex, nofollow"
cache_control = "no-store, no-cache, must-revalidate"
custom_headers = []
)";

const char* kDefaultJson = R"("launch": {
    "enabled": false,
    "persist_state": true,
    "state_file": "/var/lib/corvane/launch-state.json",
    "maintenance": {
      "type": "template",
      "title": "We'll be right back",
      "message": "We're updating our site. Please check back shortly.",
      "background_color": "#1a1a2e",
      "text_color": "#ffffff",
      "status_code": 503,
      "retry_after": 300,
      "robots_tag": "noindex, nofollow",
      "cache_control": "no-store, no-cache, must-revalidate",
      "content_type": "text/html; charset=utf-8",
      "auto_refresh": false,
      "refresh_interval": 30
    },
    "warming": {
      "concurrency": 10,
      "rate_limit": 20.0,
      "timeout": "30s",
      "retry_failed": true,
      "max_retries": 3,
      "retry_delay": "5s",
      "encodings": [],
      "user_agent": "Corvane-Warmer/1.9.0"
    },
    "response": {
      "status_code": 503,
      "retry_after": 300,
      "robots_tag": "noindex, nofollow",
      "cache_control": "no-store, no-cache, must-revalidate",
      "custom_headers": []
    },
    "bypass_paths": [
      "/health",
      "/ready",
      "/admin",
      "/.well-known",
      "/robots.txt",
      "/favicon.ico"
    ],
    "bypass_ips": [],
    "max_urls": 100000,
    "auto_complete": true,
    "auto_complete_min_success_ratio": 0.0,
    "max_duration": "1h"
  })";

// Absent, empty, empty sub-tables and the empty array form all give the
// default record, shown without a host or scheme.
TEST(LaunchTable, DefaultBlocks) {
    for (const std::string& snippet :
         {std::string(), std::string("[launch]\n"), std::string("launch = []\n"),
          std::string("[launch]\n[launch.maintenance]\ntype = "
                      "\"template\"\n[launch.warming]\n[launch.response]\n")}) {
        LoadResult r = load_snippet(with_server(snippet));
        ASSERT_TRUE(r) << r.error().display();
        EXPECT_EQ(r->launch, LaunchConfig{}) << snippet;
        EXPECT_EQ(toml_table(show_toml(*r), "launch"), kDefaultToml) << snippet;
        EXPECT_EQ(json_member(show_json(*r), "launch"), kDefaultJson) << snippet;
    }
}

TEST(LaunchTable, AcceptedValues) {
    LaunchConfig want;
    want.bypass_paths = {};
    want.bypass_ips = {*IpAddress::parse("::1"), *IpAddress::parse("10.0.0.1")};
    want.auto_complete_min_success_ratio = 1.0;
    want.max_duration = Duration::from_secs(5400);
    want.default_host = "";
    want.default_scheme = UrlScheme::Https;
    expect_readings<LaunchConfig>({
        {"{ bypass_paths = [], bypass_ips = [\"::1\", \"10.0.0.1\"], "
         "auto_complete_min_success_ratio = 1, "
         "max_duration = \"90m\", default_host = \"\", default_scheme = \"https\" }",
         want},
        {"{ bypass_paths = [], bypass_ips = [\"0:0::1\", \"10.0.0.1\"], "
         "auto_complete_min_success_ratio = 1.0, "
         "max_duration = \"1.5h\", default_host = \"\", default_scheme = { https = {} } }",
         want},
    });
    expect_round_trip(want);
    auto toml = to_toml(want);
    EXPECT_THAT(*toml, HasSubstr("bypass_ips = [\n    \"::1\",\n    \"10.0.0.1\",\n]\n"));
    EXPECT_THAT(
        *toml,
        HasSubstr("max_duration = \"1h 30m\"\ndefault_host = \"\"\ndefault_scheme = \"https\"\n"));

    // JSON null leaves the host and scheme unset; neither is written back.
    auto nulls = read_json<LaunchConfig>(R"({"default_host": null, "default_scheme": null})");
    ASSERT_TRUE(nulls) << nulls.error().text();
    EXPECT_EQ(*nulls, LaunchConfig{});
    EXPECT_THAT(*to_json(*nulls), Not(HasSubstr("default_")));
}

TEST(LaunchTable, RefusedValues) {
    expect_toml_refusals<LaunchConfig>({
        {"\"on\"", "invalid type: string \"on\", expected struct LaunchConfig"},
        {"{ Enabled = true }", "unknown field `Enabled`, expected " + kNames},
        {"{ enabled = \"yes\" }", "invalid type: string \"yes\", expected a boolean"},
        {"{ state_file = 1 }", "invalid type: integer `1`, expected path string"},
        {"{ maintenance = \"off\" }",
         "invalid type: string \"off\", expected struct MaintenanceConfig"},
        {"{ maintenance = { status_code = 500 } }", "missing field `type`"},
        {"{ warming = 1 }", "invalid type: integer `1`, expected struct WarmingConfig"},
        {"{ bypass_paths = \"/health\" }", "invalid type: string \"/health\", expected a sequence"},
        {"{ bypass_paths = [1] }", "invalid type: integer `1`, expected a string"},
        {"{ bypass_ips = [\"10.0.0.0/8\"] }", "invalid IP address syntax"},
        {"{ bypass_ips = [\"10.0.0.1:80\"] }", "invalid IP address syntax"},
        {"{ bypass_ips = [\"[::1]\"] }", "invalid IP address syntax"},
        {"{ bypass_ips = [\"fe80::1%eth0\"] }", "invalid IP address syntax"},
        {"{ bypass_ips = [\"localhost\"] }", "invalid IP address syntax"},
        {"{ bypass_ips = [1] }", "invalid type: integer `1`, expected IP address"},
        {"{ max_urls = -1 }", "invalid value: integer `-1`, expected usize"},
        {"{ auto_complete_min_success_ratio = \"1\" }", "invalid type: string \"1\", expected f64"},
        {"{ max_duration = 3600 }", "invalid type: integer `3600`, expected a duration"},
        {"{ default_host = 1 }", "invalid type: integer `1`, expected a string"},
        {"{ default_scheme = \"HTTPS\" }", "unknown variant `HTTPS`, expected `http` or `https`"},
        {"{ default_scheme = 1 }", "wanted string or table"},
    });
    // A bad duration text is told in the duration parser's words.
    auto bad = read_toml_value<LaunchConfig>("{ max_duration = \"soon\" }");
    ASSERT_FALSE(bad);
    EXPECT_THAT(bad.error().message, Not(HasSubstr("expected a duration")));
    EXPECT_EQ(bad.error().message, std::get<std::string>(parse_duration("soon")));
    expect_json_refusals<LaunchConfig>({
        {"null", "invalid type: null, expected struct LaunchConfig"},
        {R"({"enabled": true, "enabled": false})", "duplicate field `enabled`"},
        {R"({"default_scheme": 1})", "expected value"},
        {"[false, true, \"/s\", {\"type\": \"template\"}, [], [], [], [], 1, true, 0.5, \"1h\", "
         "\"h\", \"http\", 1]",
         "trailing characters"},
    });
}

// A configuration whose TOML output reloads to the same text.
TEST(LaunchTable, NonDefaultFileRoundTrip) {
    std::string shown;
    LoadResult r = round_trip(with_server(R"([launch]
enabled = true
bypass_ips = ["2001:db8:0:0:0:0:0:1", "192.0.2.7"]
default_host = "shop.example.com:8443"
default_scheme = "http"
[launch.maintenance]
type = "inline"
content = "<h1>Soon</h1>"
retry_after = 60
[launch.warming]
encodings = ["br", "gzip"]
timeout = "1m 30s"
[launch.response]
custom_headers = [["X-Launch", "yes"]]
)"),
                              shown);
    ASSERT_TRUE(r) << r.error().display();
    EXPECT_THAT(shown, HasSubstr("bypass_ips = [\n    \"2001:db8::1\",\n    \"192.0.2.7\",\n]\n"));
    EXPECT_THAT(
        shown,
        HasSubstr(
            "[launch.maintenance]\ntype = \"inline\"\ncontent = \"<h1>Soon</h1>\"\nstatus_code"));
    EXPECT_EQ(std::get<MaintenanceInline>(r->launch.maintenance.source).content, "<h1>Soon</h1>");
    EXPECT_EQ(r->launch.warming.timeout, Duration::from_secs(90));
}

}  // namespace
