#include "config/validate/esi_checks.hpp"

#include "config/engine/duration.hpp"
#include "config/engine/regex_engine.hpp"
#include "config/engine/value.hpp"
#include "config/types/config.hpp"
#include "util/ascii_case.hpp"
#include "util/unicode_space.hpp"

namespace corvane::config {
namespace {

constexpr uint64_t kMaxTotalTimeoutMs = kDurationCeilingSecs * 1000;

bool allows_any_host(const EsiConfig& esi) {
    for (const std::string& host : esi.allowed_hosts)
        if (trim_unicode_whitespace(host) == "*") return true;
    return false;
}

bool is_client_identity_header(std::string_view name) {
    for (std::string_view h : {"x-real-ip", "forwarded", "x-forwarded-for"})
        if (ascii::equal_ignoring_case(name, h)) return true;
    return false;
}

}  // namespace

StepResult check_esi_allowed_hosts(const Config& config, const CheckContext&) {
    const EsiConfig& esi = config.esi;
    if (esi.enabled && esi.deny_private_addresses && allows_any_host(esi)) {
        log_validation_warning(
            "ESI includes may fetch from any public host (`[esi].allowed_hosts = [\"*\"]`). An "
            "include that reaches "
            "an ESI-eligible page makes Corvane fetch from anywhere with the headers it "
            "propagates; list the fragment "
            "hosts instead.");
    }
    return std::nullopt;
}

StepResult check_esi_propagate_headers(const Config& config, const CheckContext&) {
    if (!config.esi.enabled) return std::nullopt;
    std::string listed;
    for (const std::string& name : config.esi.propagate_headers) {
        if (!is_client_identity_header(name)) continue;
        listed += (listed.empty() ? "" : ", ") + quote_debug(name);
    }
    if (listed.empty()) return std::nullopt;
    log_validation_warning(
        "[esi].propagate_headers explicitly lists client-identity header(s). These participate in "
        "the fragment "
        "cache key, so every distinct client value creates its own fragment entry — fragment "
        "hit-rate collapses to "
        "roughly max_vary_variants/unique-clients and cross-page fragment coalescing is defeated, "
        "so origin fetches "
        "scale with unique visitors. Remove them unless the fragment origin genuinely returns "
        "per-client content (in "
        "which case it should say so with `Vary`, or not mark itself cacheable).",
        {{"headers", "[" + listed + "]"}});
    return std::nullopt;
}

StepResult check_esi_total_timeout(const Config& config, const CheckContext&) {
    const EsiConfig& esi = config.esi;
    if (!esi.enabled || esi.max_total_timeout_ms <= kMaxTotalTimeoutMs) return std::nullopt;
    return config_validation(
        "[esi].max_total_timeout_ms = " + std::to_string(esi.max_total_timeout_ms) +
        " exceeds the supported ceiling of " + std::to_string(kMaxTotalTimeoutMs) +
        " ms (10y). It is added to an Instant to form the whole-document deadline, and a larger "
        "value overflows and aborts the process on the first ESI document. Use a value at or "
        "below the ceiling; the default is 30000 (30s).");
}

StepResult check_esi_template_leak(const Config& config, const CheckContext&) {
    const EsiConfig& esi = config.esi;
    if (!esi.enabled || esi.on_document_error != DocumentErrorPolicy::ServeTemplate ||
        esi.i_understand_esi_template_leak)
        return std::nullopt;
    return config_validation(
        "[esi].on_document_error = \"serve_template\" serves a page that could not be assembled "
        "with its raw "
        "<esi:...> markup intact and HTTP 200 — a browser drops the markup silently, so the page "
        "looks healthy while "
        "the block is missing. Set `[esi].i_understand_esi_template_leak = true` to accept that, "
        "or use "
        "\"fail_page\" (502, the default) or \"strip_unresolved\" (degraded render, no raw "
        "markup).");
}

StepResult check_esi_open_ssrf(const Config& config, const CheckContext&) {
    const EsiConfig& esi = config.esi;
    if (!esi.enabled || esi.deny_private_addresses || esi.i_understand_esi_open_ssrf ||
        !allows_any_host(esi))
        return std::nullopt;
    return config_validation(
        "[esi] is enabled with `deny_private_addresses = false` AND `allowed_hosts = [\"*\"]`, "
        "which permits "
        "fragment fetches to ANY host — private and loopback included — turning the cache into an "
        "open SSRF relay "
        "for anyone who can get an <esi:include> into a page. Set `[esi].allowed_hosts` to the "
        "hosts fragments may "
        "come from, or leave `[esi].deny_private_addresses = true`. To run this way deliberately "
        "(an isolated test "
        "rig), set `[esi].i_understand_esi_open_ssrf = true`.");
}

StepResult check_esi_fragment_rules(const std::vector<EsiFragmentRule>& rules) {
    for (size_t i = 0; i < rules.size(); ++i) {
        const std::string& pattern = rules[i].pattern;
        std::string error;
        if (auto re = compile_regex(pattern, &error)) {
            const std::string key = "esi.fragment_rules[" + std::to_string(i) + "].pattern";
            if (auto over = charge_regex_budget(*re, key))
                return config_validation(std::move(*over));
            continue;
        }
        return config_validation(
            "[[esi.fragment_rules]] #" + std::to_string(i + 1) +
            " has a pattern that does not compile (" + quote_debug(pattern) + "): " + error +
            ". A rule that cannot match would silently leave its fragments on the server-wide "
            "`on_empty_fragment` policy.");
    }
    return std::nullopt;
}

StepResult check_esi_fragment_rules(const Config& config, const CheckContext&) {
    return check_esi_fragment_rules(config.esi.fragment_rules);
}

}  // namespace corvane::config
