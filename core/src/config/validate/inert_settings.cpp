#include "config/validate/inert_settings.hpp"

#include <array>
#include <string>

#include "config/types/config.hpp"
#include "tls/certified_key.hpp"

namespace corvane::config {
namespace {

struct InertEntry {
    std::string_view name;
    std::string_view message;
    bool (*present)(const Config&);
};

// The untouched values that codes 6, 12 and 13 compare with, read from the
// default records rather than repeated here.
struct Defaults {
    CacheConfig cache;
    StreamDeliveryConfig stream_delivery;
    Duration persistence_max_snapshot_age = PersistenceConfig{}.max_snapshot_age;
};
const Defaults& defaults() {
    static const Defaults d;
    return d;
}

// Code 3: the shared keep-alive pool applies the shortest idle timeout, so two
// different values among the top-level backends mislead.
bool pool_idle_timeouts_differ(const Config& c) {
    for (const BackendConfig& b : c.backends)
        if (b.pool.idle_timeout != c.backends.front().pool.idle_timeout) return true;
    return false;
}

// Code 4: without use_all_addresses one SRV target is chosen by priority and
// weight whatever srv_use_weight says.
bool srv_weight_without_all_addresses(const Config& c) {
    for (const BackendConfig& b : c.backends)
        if (!b.discovery.srv_use_weight && !b.discovery.use_all_addresses) return true;
    return false;
}

const std::string& prefer_server_ciphers_message() {
    static const std::string text =
        std::string("[tls].prefer_server_ciphers has no reader — ") + tls::kTlsLibraryName +
        " chooses the cipher suite; server-side preference cannot be expressed.";
    return text;
}

// Indexed by code.
const std::array<InertEntry, kInertSettingCount>& entries() {
    static const std::array<InertEntry, kInertSettingCount> table = {{
        {"RateLimitSectionUnenforced",
         "[rate_limit] is accepted and validated but NOT ENFORCED by the cache proxy — there is no "
         "rate limiter in "
         "its request path, so this section provides no protection whatever it is set to. It "
         "belongs to the "
         "corvane-server HTTP-server product. For admin-API limits use [admin].rate_limit_rps / "
         "rate_limit_burst, "
         "which are enforced.",
         [](const Config& c) { return c.rate_limit.has_value(); }},
        {"PolicySectionInert",
         "[policy] is accepted but has no reader in the cache proxy — the policy file is never "
         "loaded and "
         "hot_reload does nothing. The setting is inert; remove it to avoid implying a control "
         "that is not running.",
         [](const Config& c) { return c.policy.has_value(); }},
        {"ProxiedAuthUnenforced",
         "[auth].enabled is set but the cache proxy has no reader for it — no JWT/HMAC "
         "verification happens on "
         "proxied requests. This section belongs to the corvane-server HTTP-server product. "
         "Requests are NOT being "
         "authenticated here.",
         [](const Config& c) { return c.auth.enabled; }},
        {"BackendPoolIdleTimeoutsDiffer",
         "[[backends]].pool.idle_timeout differs between backends — the keep-alive pool is shared, "
         "so the SHORTEST "
         "value applies to every backend; a longer value on one backend does not keep its "
         "connections open longer. "
         "Set the same value on all backends.",
         pool_idle_timeouts_differ},
        {"SrvUseWeightInert",
         "[[backends]].discovery.srv_use_weight = false has no effect without use_all_addresses = "
         "true — a single "
         "SRV target is always chosen by priority and then weight.",
         srv_weight_without_all_addresses},
        {"ServerConnectTimeoutInert",
         "[server.timeouts].connect has no reader — client-connection acceptance is not bounded by "
         "it. The "
         "backend-side equivalent that IS honoured is [server.timeouts].backend_connect.",
         [](const Config& c) { return !(c.server.timeouts.connect == Duration::from_secs(5)); }},
        {"StreamingThresholdInert",
         "[cache].streaming_threshold has no reader — the decision to stream rather than buffer "
         "does not consult "
         "it.",
         [](const Config& c) {
             return c.cache.streaming_threshold != defaults().cache.streaming_threshold;
         }},
        {"DetectUnkeyedHeadersInert",
         "[cache.poisoning].detect_unkeyed_headers has no live caller — unkeyed-input detection "
         "does not run on the "
         "response path.",
         [](const Config& c) { return c.cache.poisoning.detect_unkeyed_headers; }},
        {"PreferServerCiphersInert", prefer_server_ciphers_message(),
         [](const Config& c) { return c.tls && c.tls->prefer_server_ciphers; }},
        {"RequireAuthForWildcardUnreachable",
         "[admin].require_auth_for_wildcard = false cannot take effect — validation already "
         "refuses a non-loopback "
         "admin bind without auth or an IP allowlist, so the branch reading this flag is "
         "unreachable.",
         [](const Config& c) { return c.admin.enabled && !c.admin.require_auth_for_wildcard; }},
        {"AllowUnauthenticatedMisleading",
         "[admin].allow_unauthenticated only suppresses a startup warning — it does NOT disable "
         "admin "
         "authentication, and it does not enable unauthenticated access where auth is configured.",
         [](const Config& c) { return c.admin.enabled && c.admin.allow_unauthenticated; }},
        {"RequestLogHeaderFlagsInert",
         "[logging.request].include_headers / include_response_headers have no reader — the "
         "request-log record has "
         "no header field to populate, so no headers are logged either way.",
         [](const Config& c) {
             const RequestLoggingConfig& r = c.logging.request;
             return r.enabled && (r.include_headers || r.include_response_headers);
         }},
        {"StreamDeliveryLimitsInert",
         "[stream_delivery].buffer_size has no reader — the documented buffer-ring size does not "
         "exist, and with it "
         "the `buffer_size * max_concurrent` RAM figure. (max_concurrent and timeout ARE enforced: "
         "over the cap a "
         "streamable response falls back to buffering, and a stream is killed at the timeout.)",
         [](const Config& c) {
             return c.stream_delivery.buffer_size != defaults().stream_delivery.buffer_size;
         }},
        {"SnapshotAgeInert",
         "[persistence].max_snapshot_age has no reader. Current persistence formats always recover "
         "cold because "
         "durable invalidation history is unavailable; this setting does not enable age-validated "
         "warm recovery.",
         [](const Config& c) {
             return c.persistence &&
                    c.persistence->max_snapshot_age != defaults().persistence_max_snapshot_age;
         }},
        {"RequestBodyLoggingInert",
         "[logging.request] body-logging knobs (include_body / include_response_body / "
         "max_body_log_size / "
         "body_content_types) have no reader — request and response bodies are NEVER logged, so "
         "the size cap and "
         "content-type filter documented as their PII mitigation guard a feature that does not "
         "exist. "
         "include_timing is inert too: duration_ms is emitted unconditionally.",
         [](const Config& c) {
             const RequestLoggingConfig& r = c.logging.request;
             return r.enabled && (r.include_body || r.include_response_body);
         }},
    }};
    return table;
}

constexpr uint16_t kSecurityControls = 0x7007;

}  // namespace

std::string_view inert_setting_name(InertSetting s) {
    return entries()[static_cast<size_t>(s)].name;
}
std::string_view inert_setting_message(InertSetting s) {
    return entries()[static_cast<size_t>(s)].message;
}
bool is_inert_security_control(InertSetting s) {
    return (kSecurityControls >> static_cast<unsigned>(s)) & 1u;
}

std::vector<InertSetting> collect_inert_settings(const Config& config) {
    std::vector<InertSetting> found;
    for (size_t code = 0; code < kInertSettingCount; ++code) {
        if (entries()[code].present(config)) found.push_back(static_cast<InertSetting>(code));
    }
    return found;
}

std::pair<std::vector<InertSetting>, std::vector<InertSetting>> split_inert_security_controls(
    const std::vector<InertSetting>& settings) {
    std::pair<std::vector<InertSetting>, std::vector<InertSetting>> split;
    for (InertSetting s : settings)
        (is_inert_security_control(s) ? split.first : split.second).push_back(s);
    return split;
}

StepResult check_inert_security_controls(const Config& config, const CheckContext&) {
    std::vector<InertSetting> controls =
        split_inert_security_controls(collect_inert_settings(config)).first;
    if (controls.empty() || config.security.i_understand_inert_controls) return std::nullopt;
    std::string list;
    for (size_t i = 0; i < controls.size(); ++i) {
        if (i) list += "\n  - ";
        list += inert_setting_message(controls[i]);
    }
    return config_validation(
        std::to_string(controls.size()) +
        " security control(s) are configured but NOT enforced by this engine, so they protect "
        "nothing:\n  - " +
        list +
        "\nRemove them, or set `[security].i_understand_inert_controls = true` to start anyway "
        "with the exposure acknowledged.");
}

Findings inert_setting_findings(const Config& config) {
    Findings out;
    for (InertSetting s : collect_inert_settings(config)) {
        const FindingKind kind = is_inert_security_control(s) ? FindingKind::InertSecurityControl
                                                              : FindingKind::InertSetting;
        out.push_back(Finding{kind,
                              "",
                              std::string(inert_setting_message(s)),
                              {{"finding", std::string(inert_setting_name(s))}}});
    }
    return out;
}

}  // namespace corvane::config
