#include "config/validate/query_denoiser_checks.hpp"

#include <algorithm>

#include "config/engine/value.hpp"
#include "config/query_denoiser/fingerprint_normalizer.hpp"
#include "config/query_denoiser/fingerprint_patterns.hpp"
#include "config/types/config.hpp"
#include "config/validate/addresses.hpp"

namespace corvane::config {
namespace {

std::string builtin_names_list() {
    std::string list = "[";
    for (std::string_view name : kBuiltinFingerprintNames) {
        if (list.size() > 1) list += ", ";
        list += quote_debug(name);
    }
    return list + "]";
}

// Listeners on a socket path are passed over: with none left, every client
// still looks like one.
bool every_tcp_listener_loopback(const Config& config) {
    return std::all_of(
        config.server.listeners.begin(), config.server.listeners.end(),
        [](const ListenerConfig& l) { return l.socket || is_loopback(l.address.ip); });
}

constexpr std::string_view kOneClientWarning =
    "[query_denoiser] every listener is loopback-only and [security].trusted_proxies is empty, so "
    "every request "
    "appears to come from one client and no parameter will be learned as noise. List the reverse "
    "proxy in "
    "trusted_proxies, or set min_distinct_clients = 1.";

}  // namespace

StepResult check_query_denoiser(const Config& config, const CheckContext&) {
    const QueryDenoiserConfig& qd = config.query_denoiser;
    for (const std::string& name : qd.fingerprint_strip_builtin)
        if (std::find(kBuiltinFingerprintNames.begin(), kBuiltinFingerprintNames.end(), name) ==
            kBuiltinFingerprintNames.end())
            return config_validation(
                "[query_denoiser] fingerprint_strip_builtin: unknown pattern name " +
                quote_debug(name) + "; recognized names are " + builtin_names_list());
    const unsigned clients = qd.min_distinct_clients;
    if (clients == 0 || clients > 8)
        return config_validation(
            "[query_denoiser] min_distinct_clients = " + std::to_string(clients) +
            " is outside 1 to 8; 1 is the behaviour before 1.9.0 (one client is enough), 3 is "
            "the default");
    if (qd.enabled && qd.mode == DenoiserMode::Enforce && clients >= 2 &&
        config.security.trusted_proxies.empty() && every_tcp_listener_loopback(config))
        log_validation_warning(kOneClientWarning,
                               {{"min_distinct_clients", std::to_string(clients)}});
    auto normalizer = FingerprintNormalizer::build(qd);
    if (!normalizer)
        return config_validation("[query_denoiser] " +
                                 fmt_fingerprint_pattern_error(normalizer.error()));
    return std::nullopt;
}

}  // namespace corvane::config
