#pragma once
// `[launch.warming]`: how the proxy warms the cache during a launch.
#include <cstdint>
#include <string>
#include <vector>

#include "config/engine/duration.hpp"
#include "config/engine/record_fwd.hpp"

namespace corvane::config {

// "Corvane-Warmer/{version}", a fresh string each call.
std::string default_warming_user_agent();

struct WarmingConfig {
    uint64_t concurrency = 10;
    double rate_limit = 20.0;  // requests per second; 0 is unlimited
    Duration timeout = Duration::from_secs(30);
    bool retry_failed = true;
    uint32_t max_retries = 3;
    Duration retry_delay = Duration::from_secs(5);
    std::vector<std::string> encodings;  // Accept-Encoding values, each warmed
    std::string user_agent = default_warming_user_agent();

    static const Record<WarmingConfig>& record();
    friend bool operator==(const WarmingConfig&, const WarmingConfig&) = default;
};

}  // namespace corvane::config
