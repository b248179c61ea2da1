// Steps 24 and 25: the launch maintenance page and the path denoiser.
#include "config/validate/launch_maintenance.hpp"

#include <gtest/gtest.h>

#include "config/validate/path_denoiser.hpp"
#include "config/validate/validate_test_support.hpp"

namespace corvane::config {
namespace {
using namespace testing_support;

const std::string kListener = "[[server.listeners]]\naddress = \"127.0.0.1:8080\"\n";

struct Case {
    std::string text;
    std::string failure;
};

TEST(LaunchMaintenanceCheck, SourceStatusHeadersAndShadowedKeys) {
    const std::string on = "[launch]\nenabled = true\n";
    const std::string section = on + "[launch.maintenance]\n";
    const std::string page = section + "type = \"template\"\n";
    const std::string response = on + "[launch.response]\n";
    const std::string m1 = "[launch.maintenance]: Invalid maintenance configuration: ";
    const std::string not_status = m1 + "status_code is not an HTTP status code";
    const std::string no_body = m1 + "status_code must permit a maintenance response body";
    const std::string shadow =
        "[launch.response].{0} is shadowed; move this value to [launch.maintenance].{0}. Only "
        "custom_headers is supported in [launch.response].";
    auto shadowed = [&](const std::string& key) {
        std::string s = shadow;
        for (size_t at; (at = s.find("{0}")) != std::string::npos;) s.replace(at, 3, key);
        return s;
    };
    std::vector<Case> cases = {
        // Launch mode off: nothing is looked at.
        {"[launch.maintenance]\ntype = \"backend\"\nbackend = \"b\"\npath = \"/m\"\nstatus_code = "
         "204\ncontent_type = \"a\\nb\"\n"
         "[launch.response]\nretry_after = 1\n",
         ""},
        {on, ""},
        {section + "type = \"backend\"\nbackend = \"b\"\npath = \"/m\"\n",
         m1 + "type = \"backend\" does not resolve configured backend names; use type = \"url\" "
              "with an explicit "
              "origin URL, or use a file/template source"},
        {section + "type = \"url\"\nurl = \"https://status.example/\"\n", ""},
        {page + "content_type = \"text/html\\n\"\n",
         m1 + "content_type is not a valid header: failed to parse header value"},
        {page + "robots_tag = \"a\\u007fb\"\ncache_control = \"\\u0000\"\n",
         m1 + "robots_tag is not a valid header: failed to parse header value"},
        {page + "cache_control = \"x\\ry\"\n",
         m1 + "cache_control is not a valid header: failed to parse header value"},
        {page + "content_type = \"text/html;\\tcharset=ü\"\nrobots_tag = \"\"\n", ""},
        {response + "retry_after = 120\n", shadowed("retry_after")},
        {response + "status_code = 503\nretry_after = 300\n", ""},
        {response + "status_code = 500\nretry_after = 120\n", shadowed("status_code")},
        {response + "robots_tag = \"noindex\"\n", shadowed("robots_tag")},
        {response + "cache_control = \"no-store\"\n", shadowed("cache_control")},
        {response + "custom_headers = [[\"X-Launch\", \"1\"], [\"x-a!#$%&'*+-.^_`|~9\", \"\"]]\n",
         ""},
        {response + "custom_headers = [[\"Bad Name\", \"v\"]]\n",
         "[launch.response].custom_headers: invalid name \"Bad Name\": invalid HTTP header name"},
        {response + "custom_headers = [[\"\", \"v\"]]\n",
         "[launch.response].custom_headers: invalid name \"\": invalid HTTP header name"},
        {response + "custom_headers = [[\"X-Ok\", \"v\"], [\"X-A\", \"a\\nb\"]]\n",
         "[launch.response].custom_headers: invalid value for \"X-A\": failed to parse header "
         "value"},
        {response + "custom_headers = [[\"CoNNection\", \"close\"]]\n",
         "[launch.response].custom_headers: \"CoNNection\" is a transport/framing header managed "
         "by the proxy"},
        {response + "custom_headers = [[\"Content-Length\", \"1\"]]\n",
         "[launch.response].custom_headers: \"Content-Length\" is a transport/framing header "
         "managed by the proxy"},
        // The name is checked before the value, the value before the managed list.
        {response + "custom_headers = [[\"te\", \"\\n\"]]\n",
         "[launch.response].custom_headers: invalid value for \"te\": failed to parse header "
         "value"},
    };
    for (int status : {99, 1000, 0, 65535})
        cases.push_back({page + "status_code = " + std::to_string(status) + "\n", not_status});
    for (int status : {100, 199, 204, 205, 304})
        cases.push_back({page + "status_code = " + std::to_string(status) + "\n", no_body});
    for (int status : {200, 203, 206, 503, 999})
        cases.push_back({page + "status_code = " + std::to_string(status) + "\n", ""});
    FakeWorld world;
    for (const Case& c : cases) {
        Config config = unchecked(kListener + c.text);
        EXPECT_EQ(failure_of(check_launch_maintenance(config, world.context())), c.failure)
            << c.text;
    }
}

TEST(PathDenoiserCheck, ProbeRatesThenAction) {
    const std::string on = "[path_denoiser]\nenabled = true\n";
    auto p1 = [](const std::string& key, const std::string& value) {
        return "[path_denoiser] " + key + " must be in [0.0, 1.0], got " + value;
    };
    const std::string p2 =
        "[path_denoiser] action = \"rate_limit\" is not implemented — the dead-zone RateLimit "
        "action only logs and "
        "forwards, applying NO rate limiting. To throttle dead-zone traffic, configure real "
        "`[rate_limit]` rules "
        "targeting those paths. To merely short-circuit dead zones, use `action = \"cached404\"` "
        "or `action = "
        "\"block\"`.";
    const Case cases[] = {
        {"[path_denoiser]\ndead_zone_probe_rate = 2.0\naction = \"rate_limit\"\n", ""},
        {on, ""},
        {on + "dead_zone_probe_rate = 0.0\ncold_start_probe_rate = 1.0\naction = \"block\"\n", ""},
        {on + "dead_zone_probe_rate = 1.5\n", p1("dead_zone_probe_rate", "1.5")},
        {on + "dead_zone_probe_rate = -0.1\n", p1("dead_zone_probe_rate", "-0.1")},
        {on + "dead_zone_probe_rate = nan\n", p1("dead_zone_probe_rate", "NaN")},
        {on + "cold_start_probe_rate = inf\n", p1("cold_start_probe_rate", "inf")},
        {on + "cold_start_probe_rate = 2.0\n", p1("cold_start_probe_rate", "2")},
        {on + "cold_start_probe_rate = 1.0000000000000002\n",
         p1("cold_start_probe_rate", "1.0000000000000002")},
        {on + "action = \"rate_limit\"\n", p2},
        {on + "action = \"rate_limit\"\ncold_start_probe_rate = 1.01\n",
         p1("cold_start_probe_rate", "1.01")},
    };
    FakeWorld world;
    for (const Case& c : cases) {
        Config config = unchecked(kListener + c.text);
        EXPECT_EQ(failure_of(check_path_denoiser(config, world.context())), c.failure) << c.text;
    }
}

}  // namespace
}  // namespace corvane::config
