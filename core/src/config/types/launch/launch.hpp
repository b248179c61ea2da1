#pragma once
// `[launch]`: launch mode, a coordinated cache warm-up behind a maintenance
// page. The proxy acts on these settings; this program reads, checks and
// shows them.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "config/engine/duration.hpp"
#include "config/engine/net_types.hpp"
#include "config/engine/record_fwd.hpp"
#include "config/types/launch/maintenance.hpp"
#include "config/types/launch/response.hpp"
#include "config/types/launch/warming.hpp"
#include "config/types/url_scheme.hpp"

namespace corvane::config {

// "/health", "/ready", "/admin", "/.well-known", "/robots.txt",
// "/favicon.ico": a fresh list each call.
std::vector<std::string> default_launch_bypass_paths();

struct LaunchConfig {
    bool enabled = false;
    bool persist_state = true;
    std::filesystem::path state_file = "/var/lib/corvane/launch-state.json";
    MaintenanceConfig maintenance;
    WarmingConfig warming;
    LaunchResponseConfig response;
    std::vector<std::string> bypass_paths = default_launch_bypass_paths();
    std::vector<IpAddress> bypass_ips;  // single addresses, not networks
    uint64_t max_urls = 100000;
    bool auto_complete = true;
    double auto_complete_min_success_ratio = 0.0;  // 0.0: no threshold
    Duration max_duration = Duration::from_secs(3600);
    // The host visitors ask for ("example.com" or "example.com:8443"),
    // and the scheme that goes with it.
    std::optional<std::string> default_host;
    std::optional<UrlScheme> default_scheme;

    static const Record<LaunchConfig>& record();
    friend bool operator==(const LaunchConfig&, const LaunchConfig&) = default;
};

}  // namespace corvane::config
