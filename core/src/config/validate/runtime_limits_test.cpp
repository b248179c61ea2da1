// Step 36: runtime limits, with the HTTP/2 window notice and the missing
// default director warning.
#include "config/validate/runtime_limits.hpp"

#include <gtest/gtest.h>

#include "config/validate/validate_test_support.hpp"

namespace corvane::config {
namespace {
using namespace testing_support;

const std::string kListener = "[[server.listeners]]\naddress = \"127.0.0.1:8080\"\n";

// Events from INFO up, as "LEVEL message {name=value}".
std::vector<std::string>& info_lines() {
    static std::vector<std::string> lines;
    return lines;
}
void record_info(const events::Event& e) {
    std::string line = std::string(events::level_name(e.level)) + " " + std::string(e.message);
    for (const events::Field& f : e.fields)
        line += " {" + std::string(f.name) + "=" + f.value + "}";
    info_lines().push_back(line);
}

struct Outcome {
    std::string failure;
    std::vector<std::string> events;
};

Outcome run_check(const std::string& text) {
    Config config = unchecked(text);
    info_lines().clear();
    events::install_sink(&record_info, events::Level::Info);
    std::string failure = failure_of(check_runtime_limits(config, FakeWorld{}.context()));
    events::install_sink(nullptr, events::Level::Warn);
    return {failure, info_lines()};
}

struct Case {
    std::string text;
    std::string failure;
};

void expect_failures(const std::vector<Case>& cases) {
    for (const Case& c : cases)
        EXPECT_EQ(run_check(kListener + c.text).failure, c.failure) << c.text;
}

TEST(RuntimeLimitsCheck, StreamDeliveryAndBackends) {
    const std::string t1 =
        " must not exceed Boost.Asio's semaphore limit (2305843009213693951); use 0 for unlimited "
        "streaming.";
    const std::string blanks(22, ' ');
    auto backend = [](const std::string& extra) {
        return "[[backends]]\nname = \"api\"\nhost = \"a\"\nport = 80\n" + extra;
    };
    auto site_backend = [](const std::string& extra) {
        return "[[sites]]\nsite = { name = \"shop\" }\n[[sites.backends]]\nname = \"web\"\nhost = "
               "\"w\"\nport = 80\n" +
               extra;
    };
    const std::string cb = "backend 'api': [backends.circuit_breaker] ";
    const std::string hp = "backend 'api': [backends.health_probe] ";
    expect_failures({
        {"[stream_delivery]\nmax_concurrent = 0\n", ""},
        {"[stream_delivery]\nmax_concurrent = 2305843009213693951\n", ""},
        {"[stream_delivery]\nmax_concurrent = 2305843009213693952\n",
         "[stream_delivery].max_concurrent = 2305843009213693952" + t1},
        {backend(""), ""},
        {backend("discovery = { refresh_interval = \"0s\", dns_timeout = \"0s\" }\n"),
         "backend 'api': discovery.refresh_interval must be greater than zero" + blanks +
             "(a zero interval cannot be scheduled)"},
        {backend("discovery = { dns_timeout = \"0ms\" }\n"),
         "backend 'api': discovery.dns_timeout must be greater than zero"},
        {backend("") + site_backend("discovery = { dns_timeout = \"0s\" }\n"),
         "backend 'shop:web': discovery.dns_timeout must be greater than zero"},
        {backend("circuit_breaker = { failure_threshold = 0 }\n"),
         cb + "failure_threshold must be at least 1"},
        {backend("circuit_breaker = { failure_window = \"0s\" }\n"),
         cb + "failure_window must be greater than zero"},
        {backend("circuit_breaker = { open_duration = \"0s\" }\n"),
         cb + "open_duration must be greater than zero"},
        {backend("circuit_breaker = { open_duration = \"60s\", max_open_duration = \"60s\" }\n"),
         ""},
        {backend("circuit_breaker = { open_duration = \"60s\", max_open_duration = \"59s\" }\n"),
         cb + "max_open_duration must not be shorter than open_duration"},
        {backend("health_probe = { expected_status = [100, 599] }\n"), ""},
        {backend("health_probe = { expected_status = [] }\n"),
         hp + "expected_status must list at least one status"},
        {backend("health_probe = { expected_status = [200, 99] }\n"),
         hp + "expected_status entries must be HTTP statuses (100 to 599)"},
        {backend("health_probe = { expected_status = [600] }\n"),
         hp + "expected_status entries must be HTTP statuses (100 to 599)"},
        {backend("health_probe = { host = \"\" }\n"),
         hp + "host must be a host name without whitespace"},
        {backend("health_probe = { host = \"a\\tb\" }\n"),
         hp + "host must be a host name without whitespace"},
        {backend("health_probe = { host = \"a\u3000b\" }\n"),
         hp + "host must be a host name without whitespace"},
        {backend("health_probe = { host = \"api.example\" }\n"), ""},
    });
}

TEST(RuntimeLimitsCheck, ListenersPersistenceLurkerAndRefresh) {
    const std::string blanks(22, ' ');
    auto frame = [&](const std::string& i, const std::string& size) {
        return "server.listeners[" + i + "].http2.max_frame_size = " + size + " is outside the" +
               blanks + "range HTTP/2 allows (16384 to 16777215)";
    };
    auto listener_frame = [](const std::string& size) {
        return "[[server.listeners]]\naddress = \"127.0.0.1:8081\"\nhttp2 = { max_frame_size = " +
               size + " }\n";
    };
    const std::string t8 =
        "].interval must be greater than zero (a zero interval makes the snapshot task spin)";
    const std::string t10 =
        "[refresh].max_queue_size = 0 cannot be constructed: the refresh queue is a bounded "
        "channel and a "
        "zero-capacity channel aborts the process at start. Use at least 1, or disable background "
        "refresh with "
        "[refresh].enabled = false (default 5000).";
    expect_failures({
        {listener_frame("16384"), ""},
        {listener_frame("16777215"), ""},
        {listener_frame("16383"), frame("1", "16383")},
        {listener_frame("16777216"), frame("1", "16777216")},
        {"[persistence]\nhot_pages = { interval = \"0s\" }\n", ""},
        {"[persistence]\nredis = { batch_size = 0 }\n",
         "[persistence.redis].batch_size must be at least 1"},
        {"[persistence]\nenabled = true\nstrategy = \"hot_pages\"\ntiered = { interval = \"0s\" "
         "}\n",
         "[persistence.tiered" + t8},
        {"[persistence]\nenabled = true\nworking_set = { interval = \"0s\" }\ntiered = { interval "
         "= \"0s\" }\n",
         "[persistence.working_set" + t8},
        {"[persistence]\nenabled = true\nhot_pages = { interval = \"0s\" }\n",
         "[persistence.hot_pages" + t8},
        {"[cache.ban_lurker]\nenabled = false\nscan_interval = \"0s\"\n",
         "[cache.ban_lurker].scan_interval must be greater than zero (a zero" +
             std::string(23, ' ') + "interval makes the lurker spin)"},
        {"[refresh]\nenabled = false\nmax_queue_size = 0\n", ""},
        {"[refresh]\nmax_queue_size = 0\n", t10},
    });
}

TEST(RuntimeLimitsCheck, DurationCeiling) {
    const std::string t11 =
        " exceeds the supported duration ceiling of 10y (315576000s, inclusive). Use a value at or "
        "below 10y; this bound prevents unrepresentable runtime clock deadlines.";
    const std::string ten_years = "\"315576000s\"";
    const std::string over = "\"315576001s\"";
    expect_failures({
        {"[ttl]\ndefault = " + ten_years + "\nmax = " + ten_years + "\n", ""},
        {"[ttl]\nmax = \"315576000s 1ns\"\n", "[ttl].max = 10years 1ns" + t11},
        {"[cache]\ngrace_period = \"11y\"\n[ttl]\nmax = \"12y\"\n",
         "[cache].grace_period = 11years" + t11},
        {"[server.timeouts]\nmax_connection_age = " + over + "\n",
         "[server.timeouts].max_connection_age = 10years 1s" + t11},
        {"[server.timeouts]\ntls_handshake = " + over +
             "\n[esi]\nfragment_fallback_grace = " + over + "\n",
         "[server.timeouts].tls_handshake = 10years 1s" + t11},
        {"[cache.bot_ttl]\nrules = [{ pattern = \"a\", ttl = \"1h\" }, { pattern = \"b\", ttl = " +
             over + " }]\n",
         "[[cache.bot_ttl.rules]][1].ttl = 10years 1s" + t11},
        {"[cache.reflect]\nauto_disable_after = " + over + "\n",
         "[cache.reflect].auto_disable_after = 10years 1s" + t11},
        // The deprecated table's values count when it is present, under the newer labels.
        {"[cache.refresh_negative_cache]\nerror_ttl = " + over + "\n",
         "[cache.refresh_negative_cache].error_ttl = 10years 1s" + t11},
        {"[cache.refresh_negative_cache]\nerror_ttl = " + over +
             "\n[cache.hit_for_pass]\nerror_ttl = \"5s\"\n",
         ""},
        {"[cache.hit_for_pass]\nredirect_ttl = " + over + "\n",
         "[cache.refresh_negative_cache].redirect_ttl = 10years 1s" + t11},
        // Site tables are not in the list.
        {"[[sites]]\nsite = { name = \"s\" }\nttl = { max = " + over + " }\n", ""},
    });
}

TEST(RuntimeLimitsCheck, WindowNoticeAndDefaultDirector) {
    const std::string n1 =
        "INFO http2.initial_stream_window_size / initial_connection_window_size are configured, so "
        "they are applied "
        "and adaptive flow control is off for this listener; remove both sizes to get adaptive "
        "sizing. {listener=";
    const std::string n2 =
        "WARN [[directors]] is configured but none is named \"default\": a request that no rule "
        "routes to a director "
        "or backend is answered 502. Name one director \"default\". {directors=";
    auto listener = [](const std::string& http2) {
        return "[[server.listeners]]\naddress = \"127.0.0.1:8081\"\nhttp2 = { " + http2 + " }\n";
    };
    const std::string backends = "[[backends]]\nname = \"a\"\nhost = \"a\"\nport = 80\n";
    auto director = [](const std::string& name) {
        return "[[directors]]\nname = \"" + name + "\"\nbackends = [\"a\"]\n";
    };
    struct EventCase {
        std::string text;
        std::vector<std::string> events;
    };
    const EventCase cases[] = {
        {listener("initial_stream_window_size = 65536"), {n1 + "1}"}},
        {listener("initial_connection_window_size = 1"), {n1 + "1}"}},
        {listener("initial_stream_window_size = 65535, initial_connection_window_size = 1048576"),
         {}},
        {listener("adaptive_window = false, initial_stream_window_size = 65536"), {}},
        // A listener's notice comes before the next listener's frame-size failure.
        {listener("initial_stream_window_size = 1") + listener("max_frame_size = 1"), {n1 + "1}"}},
        {backends + director("web") + director("Default"), {n2 + "[\"web\", \"Default\"]}"}},
        {backends + director("web") + director("default"), {}},
        {"[[sites]]\nsite = { name = \"s\" }\n[[sites.backends]]\nname = \"a\"\nhost = \"a\"\nport "
         "= 80\n"
         "[[sites.directors]]\nname = \"web\"\nbackends = [\"a\"]\n",
         {}},
    };
    for (const EventCase& c : cases)
        EXPECT_EQ(run_check(kListener + c.text).events, c.events) << c.text;
}

}  // namespace
}  // namespace corvane::config
