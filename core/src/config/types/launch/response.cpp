#include "config/types/launch/response.hpp"

#include "config/engine/record.hpp"

namespace corvane::config {

const Record<LaunchResponseConfig>& LaunchResponseConfig::record() {
    static const Record<LaunchResponseConfig> r =
        Record<LaunchResponseConfig>("LaunchResponseConfig")
            .field("status_code", &LaunchResponseConfig::status_code)
            .field("retry_after", &LaunchResponseConfig::retry_after)
            .field("robots_tag", &LaunchResponseConfig::robots_tag)
            .field("cache_control", &LaunchResponseConfig::cache_control)
            .field("custom_headers", &LaunchResponseConfig::custom_headers);
    return r;
}

}  // namespace corvane::config
