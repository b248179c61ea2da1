#include "config/validate/poisoning_checks.hpp"

#include <algorithm>

#include "config/types/config.hpp"
#include "config/validate/addresses.hpp"

namespace corvane::config {
namespace {

std::string known_hosts_example() {
    return "`cache.poisoning.known_hosts = [\"" + std::string(kExampleHost) + "\", ...]`";
}

}  // namespace

void warn_inactive_host_check(size_t known_hosts, bool enabled) {
    if (!enabled || known_hosts != 0) return;
    events::warn(kPoisoningTarget,
                 "Cache poisoning: the HOST CHECK IS INACTIVE — cache.poisoning.known_hosts is "
                 "empty, so any Host "
                 "header is accepted and a spoofed Host can key a cache entry. Set " +
                     known_hosts_example() +
                     " (or per-site `server_name`, which populates it automatically) to turn the "
                     "check on. Vary "
                     "limits, the header allowlist and header stripping are active regardless.");
}

StepResult check_poisoning_host_check(const Config& config, const CheckContext&) {
    const PoisoningGuardConfig& guard = config.cache.poisoning;
    warn_inactive_host_check(guard.known_hosts.size(), guard.enabled);
    return std::nullopt;
}

StepResult check_cache_poisoning_exposure(const Config& config, const CheckContext&) {
    const PoisoningGuardConfig& guard = config.cache.poisoning;
    if (!guard.enabled || !guard.known_hosts.empty()) return std::nullopt;
    const auto& listeners = config.server.listeners;
    const bool public_listener =
        std::any_of(listeners.begin(), listeners.end(),
                    [](const ListenerConfig& l) { return !is_loopback(l.address.ip); });
    if (!public_listener) return std::nullopt;
    return config_validation(
        "cache.poisoning.enabled = true but known_hosts is empty, and this instance has a "
        "publicly-reachable "
        "listener. Corvane will not guess your hostnames — an invented allowlist either rejects "
        "real traffic or "
        "protects nothing. Set " +
        known_hosts_example() +
        " to the hostnames this instance serves (per-site `server_name` entries populate it "
        "automatically), or "
        "set `cache.poisoning.enabled = false` if you accept the risk. A loopback-only instance "
        "starts with a "
        "warning instead, since a reverse proxy in front of it is the normal topology.");
}

}  // namespace corvane::config
