// Inert settings: detection, the split, the refusal and the events.
#include "config/validate/inert_settings.hpp"

#include <gtest/gtest.h>

#include "config/validate/validate_test_support.hpp"

namespace corvane::config {
namespace {
using namespace testing_support;

const std::string kListener = "[server]\n[[server.listeners]]\naddress = \"127.0.0.1:8080\"\n";

// A top-level backend with extra keys (one line, or empty).
std::string backend(const std::string& name, const std::string& extra) {
    return "[[backends]]\nname = \"" + name + "\"\nhost = \"127.0.0.1\"\nport = 80\n" + extra +
           "\n";
}

std::vector<std::string> names_of(const std::vector<InertSetting>& settings) {
    std::vector<std::string> out;
    for (InertSetting s : settings) out.emplace_back(inert_setting_name(s));
    return out;
}

TEST(InertSettings, DetectedConditions) {
    using V = std::vector<std::string>;
    const std::pair<std::string, V> cases[] = {
        {"", {}},
        {"[rate_limit]\nenabled = false\n", {"RateLimitSectionUnenforced"}},
        {"[policy]\npath = \"/p\"\n[rate_limit]\n",
         {"RateLimitSectionUnenforced", "PolicySectionInert"}},
        {"[server.timeouts]\nconnect = \"5s\"\n", {}},
        {"[server.timeouts]\nconnect = \"6s\"\n", {"ServerConnectTimeoutInert"}},
        {"[server.timeouts]\nconnect = \"5.5s\"\n", {"ServerConnectTimeoutInert"}},
        {"[tls]\ncert_path = \"/c\"\nkey_path = \"/k\"\nprefer_server_ciphers = true\n",
         {"PreferServerCiphersInert"}},
        {"[admin]\nrequire_auth_for_wildcard = false\nallow_unauthenticated = true\n",
         {"RequireAuthForWildcardUnreachable", "AllowUnauthenticatedMisleading"}},
        {"[admin]\nenabled = false\nrequire_auth_for_wildcard = false\nallow_unauthenticated = "
         "true\n",
         {}},
        {"[auth]\nenabled = true\n", {"ProxiedAuthUnenforced"}},
        // Idle timeouts: two distinct values among top-level backends; site backends do not count.
        {backend("a", "pool = { idle_timeout = \"60s\" }") +
             backend("b", "pool = { idle_timeout = \"60s\" }") +
             backend("c", "pool = { idle_timeout = \"30s\" }"),
         {"BackendPoolIdleTimeoutsDiffer"}},
        {backend("a", "pool = { idle_timeout = \"60s\" }") +
             backend("b", "pool = { idle_timeout = \"60.5s\" }"),
         {"BackendPoolIdleTimeoutsDiffer"}},
        {backend("a", "") + backend("b", "pool = { idle_timeout = \"60s\" }"), {}},
        {backend("a", "pool = { idle_timeout = \"9s\" }"), {}},
        {backend("a", "") +
             "[[sites]]\nsite = { name = \"s\" }\n[[sites.backends]]\nname = \"b\"\nhost = "
             "\"127.0.0.1\"\nport = 80\npool = { idle_timeout = \"1s\" }\n",
         {}},
        // SRV weight: reported once, whatever the number of backends; use_all_addresses silences
        // it.
        {backend("a", "discovery = { srv_use_weight = false }") +
             backend("b", "discovery = { srv_use_weight = false }"),
         {"SrvUseWeightInert"}},
        {backend("a", "discovery = { srv_use_weight = false, use_all_addresses = true }"), {}},
        {"[cache]\nstreaming_threshold = \"10485760\"\n", {}},
        {"[cache]\nstreaming_threshold = \"10485761\"\n", {"StreamingThresholdInert"}},
        {"[cache.poisoning]\ndetect_unkeyed_headers = true\n", {"DetectUnkeyedHeadersInert"}},
        {"[logging.request]\ninclude_headers = true\ninclude_body = true\n",
         {"RequestLogHeaderFlagsInert", "RequestBodyLoggingInert"}},
        {"[logging.request]\ninclude_response_headers = true\ninclude_response_body = true\n",
         {"RequestLogHeaderFlagsInert", "RequestBodyLoggingInert"}},
        {"[logging.request]\nenabled = false\ninclude_headers = true\ninclude_body = true\n", {}},
        {"[logging.request]\nmax_body_log_size = \"4KB\"\ninclude_timing = false\n", {}},
        {"[stream_delivery]\nbuffer_size = \"131072\"\n", {}},
        {"[stream_delivery]\nbuffer_size = \"65536\"\n", {"StreamDeliveryLimitsInert"}},
        {"[persistence]\nmax_snapshot_age = \"24h\"\n", {}},
        {"[persistence]\nmax_snapshot_age = \"2d\"\n", {"SnapshotAgeInert"}},
    };
    for (const auto& [tables, expected] : cases)
        EXPECT_EQ(names_of(collect_inert_settings(unchecked(kListener + tables))), expected)
            << tables;
}

TEST(InertSettings, SplitKeepsOrder) {
    using S = InertSetting;
    auto [security, others] = split_inert_security_controls(
        {S::RateLimitSectionUnenforced, S::ServerConnectTimeoutInert, S::StreamDeliveryLimitsInert,
         S::RequestBodyLoggingInert, S::PreferServerCiphersInert, S::ProxiedAuthUnenforced,
         S::SnapshotAgeInert, S::PolicySectionInert});
    EXPECT_EQ(names_of(security),
              (std::vector<std::string>{"RateLimitSectionUnenforced", "StreamDeliveryLimitsInert",
                                        "RequestBodyLoggingInert", "ProxiedAuthUnenforced",
                                        "SnapshotAgeInert", "PolicySectionInert"}));
    EXPECT_EQ(names_of(others),
              (std::vector<std::string>{"ServerConnectTimeoutInert", "PreferServerCiphersInert"}));
}

TEST(InertSettings, UnacknowledgedControlsAreRefused) {
    FakeWorld world;
    Config both = unchecked(kListener + "[rate_limit]\n[policy]\npath = \"/p\"\n");
    EXPECT_EQ(failure_of(check_inert_security_controls(both, world.context())),
              "2 security control(s) are configured but NOT enforced by this engine, so they "
              "protect nothing:\n  - " +
                  std::string(inert_setting_message(InertSetting::RateLimitSectionUnenforced)) +
                  "\n  - " + std::string(inert_setting_message(InertSetting::PolicySectionInert)) +
                  "\nRemove them, or set `[security].i_understand_inert_controls = true` to start "
                  "anyway with the "
                  "exposure acknowledged.");
    Config acknowledged = unchecked(
        kListener +
        "[rate_limit]\n[policy]\npath = \"/p\"\n[security]\ni_understand_inert_controls = true\n");
    EXPECT_EQ(failure_of(check_inert_security_controls(acknowledged, world.context())), "");
    // Other inert settings are never refused.
    EXPECT_EQ(failure_of(check_inert_security_controls(
                  unchecked(kListener + "[server.timeouts]\nconnect = \"9s\"\n"), world.context())),
              "");

    EventCapture capture;
    for (const Finding& finding : inert_setting_findings(acknowledged)) log_finding(finding);
    EXPECT_EQ(
        capture.events(),
        (std::vector<std::string>{
            "WARN " + std::string(inert_setting_message(InertSetting::RateLimitSectionUnenforced)) +
                " {finding=RateLimitSectionUnenforced}",
            "WARN " + std::string(inert_setting_message(InertSetting::PolicySectionInert)) +
                " {finding=PolicySectionInert}"}));
}

TEST(InertSettings, MessageOfTheCipherPreferenceNamesTheLibrary) {
    EXPECT_EQ(inert_setting_message(InertSetting::PreferServerCiphersInert),
              "[tls].prefer_server_ciphers has no reader — OpenSSL chooses the cipher suite; "
              "server-side preference "
              "cannot be expressed.");
}

}  // namespace
}  // namespace corvane::config
