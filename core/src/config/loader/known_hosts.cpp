#include "config/loader/known_hosts.hpp"

#include <algorithm>

#include "config/types/cache/poisoning.hpp"
#include "util/events.hpp"

namespace corvane::config {

std::vector<std::string> collect_known_hosts(std::span<const SiteView> sites) {
    std::vector<std::string> names;
    for (const SiteView& site : sites)
        for (const std::string& name : site.server_names)
            if (name.find('*') == std::string::npos) names.push_back(name);
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

void populate_known_hosts(PoisoningGuardConfig& guard, std::span<const SiteView> sites) {
    if (!guard.enabled || !guard.known_hosts.empty()) return;
    std::vector<std::string> names = collect_known_hosts(sites);
    if (names.empty()) return;
    log_known_hosts_populated(names.size());
    guard.known_hosts = std::move(names);
}

void log_known_hosts_populated(size_t count) {
    events::emit(events::Level::Debug, "corvane_core::config::types",
                 "Auto-populated cache.poisoning.known_hosts", {{"count", std::to_string(count)}});
}

}  // namespace corvane::config
