// The deprecated-timeout, ESI, server-limit and cache-section steps: the
// rules finer than one case per message (which the config.check tables
// cover): the duration form of `current`, which headers count as client
// identity, when a `hit_for_pass` table counts as set, and the listeners
// that make a per-IP limit of zero fatal.
#include <gtest/gtest.h>

#include "config/engine/compact_duration.hpp"
#include "config/validate/cache_sections.hpp"
#include "config/validate/esi_checks.hpp"
#include "config/validate/server_limits.hpp"
#include "config/validate/timeout_checks.hpp"
#include "config/validate/validate_test_support.hpp"

namespace corvane::config {
namespace {
using namespace testing_support;

const std::string kListener = "[server]\n[[server.listeners]]\naddress = \"127.0.0.1:8080\"\n";

TEST(CompactDuration, Forms) {
    const std::pair<Duration, std::string> cases[] = {
        {Duration::from_secs(90), "90s"},
        {Duration{1, 500'000'000}, "1.5s"},
        {Duration::from_millis(500), "500ms"},
        {Duration{0, 1'250'000}, "1.25ms"},
        {Duration{0, 2'500}, "2.5\xC2\xB5s"},
        {Duration{0, 7}, "7ns"},
        {Duration{}, "0ns"},
        {Duration{3, 1}, "3.000000001s"},
        {Duration{315576000, 0}, "315576000s"},
    };
    for (const auto& [d, text] : cases) EXPECT_EQ(format_compact_duration(d), text);
}

TEST(DeprecatedTimeouts, CurrentValue) {
    const std::string warning =
        "WARN [server.timeouts].idle_keepalive is deprecated and will be removed in 2.0. Rename to "
        "`max_connection_age` (same semantics: max-lifetime cap on accepted client connections, "
        "not "
        "idle-between-requests detection).";
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"", {}},
        {"idle_keepalive = \"60s\"\n", {}},
        {"idle_keepalive = \"1m 30s\"\n", {warning + " {current=90s}"}},
        {"idle_keepalive = \"1500ms\"\n", {warning + " {current=1.5s}"}},
        {"idle_keepalive = \"500ms\"\n", {warning + " {current=500ms}"}},
        {"idle_keepalive = \"90s\"\nmax_connection_age = \"60s\"\n", {}},
    };
    for (const auto& [timeouts, events] : cases) {
        Config config = unchecked(kListener + "[server.timeouts]\n" + timeouts);
        EventCapture capture;
        EXPECT_EQ(failure_of(check_deprecated_timeouts(config, FakeWorld{}.context())), "");
        EXPECT_EQ(capture.events(), events) << timeouts;
    }
}

TEST(EsiPropagateHeaders, OnlyClientIdentityHeadersAsWritten) {
    const std::string text =
        "WARN [esi].propagate_headers explicitly lists client-identity header(s).";
    const std::pair<std::string, std::string> cases[] = {
        {"enabled = true\npropagate_headers = [\"X-Real-IP\", \"Accept-Language\"]\n",
         "[\"X-Real-IP\"]"},
        {"enabled = true\npropagate_headers = [\"x-forwarded-for\", \"FORWARDED\", "
         "\"X-Forwarded-Forwarded\"]\n",
         "[\"x-forwarded-for\", \"FORWARDED\"]"},
        {"enabled = true\npropagate_headers = [\"X-Real-IP-Extra\", \" forwarded\"]\n", ""},
        {"enabled = false\npropagate_headers = [\"X-Real-IP\"]\n", ""},
    };
    for (const auto& [esi, headers] : cases) {
        Config config = unchecked(kListener + "[esi]\n" + esi);
        EventCapture capture;
        check_esi_propagate_headers(config, FakeWorld{}.context());
        if (headers.empty()) {
            EXPECT_TRUE(capture.events().empty()) << esi;
            continue;
        }
        ASSERT_EQ(capture.events().size(), 1u) << esi;
        EXPECT_TRUE(capture.events()[0].starts_with(text)) << capture.events()[0];
        EXPECT_TRUE(capture.events()[0].ends_with(" {headers=" + headers + "}"))
            << capture.events()[0];
    }
}

TEST(EsiFragmentRules, PositionFromOneAndPatternQuoted) {
    const std::string policy = "empty_fragment_policy = \"allow_empty\"\n";
    Config config = unchecked(kListener + "[[esi.fragment_rules]]\npattern = \"^/ok\"\n" + policy +
                              "[[esi.fragment_rules]]\npattern = \"a(\\\"\"\n" + policy);
    std::string failure = failure_of(check_esi_fragment_rules(config, FakeWorld{}.context()));
    EXPECT_TRUE(failure.starts_with(
        "[[esi.fragment_rules]] #2 has a pattern that does not compile (\"a(\\\"\"): "))
        << failure;
    EXPECT_TRUE(failure.ends_with(
        ". A rule that cannot match would silently leave its fragments on the server-wide "
        "`on_empty_fragment` policy."))
        << failure;
}

TEST(ServerLimits, PerIpZeroNeedsATcpListener) {
    const std::string socket =
        "[[server.listeners]]\naddress = \"127.0.0.1:8081\"\nsocket = \"/run/c.sock\"\n";
    const std::string per_ip = "[server.limits].max_connections_per_ip=0 rejects every connection;";
    const std::pair<std::string, std::string> cases[] = {
        {"[server]\n" + socket + "[server.limits]\nmax_connections_per_ip = 0\n", ""},
        {kListener + socket + "[server.limits]\nmax_connections_per_ip = 0\n", per_ip},
        {kListener + "[server.limits]\nmax_connections_per_ip = 0\nmax_connections = 0\n",
         "[server.limits].max_connections=0 rejects every connection;"},
    };
    for (const auto& [text, prefix] : cases) {
        std::string failure =
            failure_of(check_server_limits(unchecked(text), FakeWorld{}.context()));
        EXPECT_EQ(failure.substr(0, prefix.size()), prefix) << text;
        if (prefix.empty()) {
            EXPECT_EQ(failure, "") << text;
        }
    }
}

TEST(HitForPass, ATableAtItsDefaultsCountsAsNotSet) {
    const std::string both =
        "[cache.hit_for_pass] and [cache.refresh_negative_cache] are both set.";
    const std::string deprecated =
        "[cache.hit_for_pass] is deprecated and will be removed after 1.8;";
    const std::string custom = "enabled = false\n";
    const std::string at_defaults = "redirect_ttl = \"10s\"\nerror_ttl = \"30s\"\n";
    struct Case {
        std::string cache;
        std::string failure;  // a prefix; "" passes
        std::string warning;  // a prefix of the one event; "" for none
    };
    const Case cases[] = {
        {"", "", ""},
        {"[cache.refresh_negative_cache]\n" + custom, "", ""},
        {"[cache.hit_for_pass]\n", "", deprecated},
        {"[cache.hit_for_pass]\n" + custom, "", deprecated},
        {"[cache.hit_for_pass]\n" + custom + "[cache.refresh_negative_cache]\n" + at_defaults, "",
         deprecated},
        {"[cache.hit_for_pass]\n" + at_defaults +
             "[cache.refresh_negative_cache]\nerror_ttl = \"1s\"\n",
         "", deprecated},
        {"[cache.hit_for_pass]\nredirect_ttl = \"11s\"\n[cache.refresh_negative_cache]\nerror_ttl "
         "= \"1s\"\n",
         both, ""},
        {"[[sites]]\n[sites.site]\nname = \"eu\"\n[sites.cache.hit_for_pass]\n" + custom, "",
         "[[sites]] \"eu\": " + deprecated},
        {"[cache.hit_for_pass]\n[[sites]]\n[sites.site]\nname = "
         "\"eu\"\n[sites.cache.hit_for_pass]\n" +
             custom + "[sites.cache.refresh_negative_cache]\n" + custom,
         "[[sites]] \"eu\": " + both, deprecated},
    };
    for (const Case& c : cases) {
        Config config = unchecked(kListener + c.cache);
        EventCapture capture;
        std::string failure = failure_of(check_cache_sections(config, FakeWorld{}.context()));
        EXPECT_EQ(failure.substr(0, c.failure.size()), c.failure) << c.cache;
        if (c.failure.empty()) {
            EXPECT_EQ(failure, "") << c.cache;
        }
        if (c.warning.empty()) {
            EXPECT_TRUE(capture.events().empty()) << c.cache;
        } else {
            ASSERT_EQ(capture.events().size(), 1u) << c.cache;
            EXPECT_TRUE(capture.events()[0].starts_with("WARN " + c.warning))
                << capture.events()[0];
        }
    }
}

}  // namespace
}  // namespace corvane::config
