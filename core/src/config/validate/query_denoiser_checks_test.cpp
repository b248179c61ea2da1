// `check_query_denoiser`: built-in names, the client threshold, the
// one-client warning, and the custom patterns through the normalizer.
#include "config/validate/query_denoiser_checks.hpp"

#include <gtest/gtest.h>

#include "config/types/config.hpp"
#include "config/validate/validate_test_support.hpp"

namespace corvane::config {
namespace {
using namespace testing_support;

std::string q1(const std::string& quoted) {
    return "[query_denoiser] fingerprint_strip_builtin: unknown pattern name " + quoted +
           "; recognized names are [\"nonce\", \"og_url\", \"canonical\", \"form_key\", "
           "\"csrf_token\", \"_token\"]";
}

std::string q2(unsigned n) {
    return "[query_denoiser] min_distinct_clients = " + std::to_string(n) +
           " is outside 1 to 8; 1 is the behaviour before 1.9.0 (one client is enough), 3 is the "
           "default";
}

TEST(QueryDenoiserCheck, Failures) {
    struct Case {
        std::vector<std::string> builtin;
        uint8_t clients;
        std::vector<std::string> custom;
        bool normalize;
        std::string failure;
    };
    const Case cases[] = {
        {{"nonce", "csrf_token", "csrf_token", "_token"}, 3, {"data-v=\\d+"}, true, ""},
        {{"Nonce"}, 3, {}, true, q1("\"Nonce\"")},
        {{"nonce", "og_url\t"}, 3, {}, false, q1("\"og_url\\t\"")},
        {{}, 0, {}, true, q2(0)},
        {{}, 9, {}, true, q2(9)},
        {{}, 1, {}, true, ""},
        {{}, 8, {}, true, ""},
        {{},
         3,
         {"ok", "nonce=(\\w+"},
         true,
         "[query_denoiser] fingerprint_strip_patterns[1]: invalid regex \"nonce=(\\\\w+\": missing "
         "): nonce=(\\w+"},
        {{}, 3, {"ok", "nonce=(\\w+"}, false, ""},
        {{},
         3,
         {"\"(\""},
         true,
         "[query_denoiser] fingerprint_strip_patterns[0]: invalid regex \"\\\"(\\\"\": missing ): "
         "\"(\""},
    };
    FakeWorld world;
    for (const Case& c : cases) {
        Config config;
        config.query_denoiser.fingerprint_strip_builtin = c.builtin;
        config.query_denoiser.min_distinct_clients = c.clients;
        config.query_denoiser.fingerprint_strip_patterns = c.custom;
        config.query_denoiser.fingerprint_normalize = c.normalize;
        EXPECT_EQ(failure_of(check_query_denoiser(config, world.context())), c.failure)
            << c.failure;
    }
}

ListenerConfig listener(const char* address, bool socket = false) {
    ListenerConfig l;
    l.address = *SocketAddress::parse(address);
    if (socket) l.socket = "/run/corvane.sock";
    return l;
}

TEST(QueryDenoiserCheck, OneClientWarning) {
    const std::string w1 =
        "WARN [query_denoiser] every listener is loopback-only and [security].trusted_proxies is "
        "empty, so every "
        "request appears to come from one client and no parameter will be learned as noise. List "
        "the reverse proxy "
        "in trusted_proxies, or set min_distinct_clients = 1.";
    auto enforcing = [] {
        Config config;
        config.query_denoiser.enabled = true;
        config.query_denoiser.mode = DenoiserMode::Enforce;
        config.server.listeners = {listener("127.0.0.1:8080"), listener("[::1]:8080")};
        return config;
    };
    struct Case {
        const char* what;
        void (*change)(Config&);
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"loopback only", [](Config&) {}, {w1 + " {min_distinct_clients=3}"}},
        {"2 clients",
         [](Config& c) { c.query_denoiser.min_distinct_clients = 2; },
         {w1 + " {min_distinct_clients=2}"}},
        {"sockets only",
         [](Config& c) { c.server.listeners = {listener("0.0.0.0:80", true)}; },
         {w1 + " {min_distinct_clients=3}"}},
        {"public listener",
         [](Config& c) { c.server.listeners.push_back(listener("0.0.0.0:8080")); },
         {}},
        {"127.x mapped to v6",
         [](Config& c) { c.server.listeners = {listener("[::ffff:127.0.0.1]:80")}; },
         {}},
        {"shadow", [](Config& c) { c.query_denoiser.mode = DenoiserMode::Shadow; }, {}},
        {"disabled", [](Config& c) { c.query_denoiser.enabled = false; }, {}},
        {"one client", [](Config& c) { c.query_denoiser.min_distinct_clients = 1; }, {}},
        {"trusted proxy",
         [](Config& c) { c.security.trusted_proxies = {*IpNetwork::parse("10.0.0.0/8")}; },
         {}},
    };
    FakeWorld world;
    for (const Case& c : cases) {
        Config config = enforcing();
        c.change(config);
        EventCapture capture;
        EXPECT_EQ(failure_of(check_query_denoiser(config, world.context())), "") << c.what;
        EXPECT_EQ(capture.events(), c.events) << c.what;
    }
}

}  // namespace
}  // namespace corvane::config
