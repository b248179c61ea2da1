#pragma once
// `[launch.response]`: the answer given while launch mode holds the site.
// The first four keys repeat `[launch.maintenance]`, whose values count;
// `custom_headers` is the one key that takes effect here.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "config/engine/record_fwd.hpp"

namespace corvane::config {

struct LaunchResponseConfig {
    uint16_t status_code = 503;
    uint32_t retry_after = 300;  // whole seconds
    std::string robots_tag = "noindex, nofollow";
    std::string cache_control = "no-store, no-cache, must-revalidate";
    // (name, value) pairs, as written: duplicates kept, nothing checked.
    std::vector<std::pair<std::string, std::string>> custom_headers;

    static const Record<LaunchResponseConfig>& record();
    friend bool operator==(const LaunchResponseConfig&, const LaunchResponseConfig&) = default;
};

}  // namespace corvane::config
