#include "config/types/launch/launch.hpp"

#include "config/engine/enum_codec.hpp"
#include "config/engine/record.hpp"

namespace corvane::config {

std::vector<std::string> default_launch_bypass_paths() {
    return {"/health", "/ready", "/admin", "/.well-known", "/robots.txt", "/favicon.ico"};
}

// `max_duration` tells a bad text with the duration parser's own words.
// The host and scheme are left out of both outputs when unset.
const Record<LaunchConfig>& LaunchConfig::record() {
    static const Record<LaunchConfig> r =
        Record<LaunchConfig>("LaunchConfig")
            .field("enabled", &LaunchConfig::enabled)
            .field("persist_state", &LaunchConfig::persist_state)
            .field("state_file", &LaunchConfig::state_file)
            .field("maintenance", &LaunchConfig::maintenance)
            .field("warming", &LaunchConfig::warming)
            .field("response", &LaunchConfig::response)
            .field("bypass_paths", &LaunchConfig::bypass_paths)
            .field("bypass_ips", &LaunchConfig::bypass_ips)
            .field("max_urls", &LaunchConfig::max_urls, codecs::usize)
            .field("auto_complete", &LaunchConfig::auto_complete)
            .field("auto_complete_min_success_ratio",
                   &LaunchConfig::auto_complete_min_success_ratio)
            .field("max_duration", &LaunchConfig::max_duration, codecs::duration_parsed)
            .field("default_host", &LaunchConfig::default_host)
            .defaulted()
            .omit_when_unset()
            .field("default_scheme", &LaunchConfig::default_scheme)
            .defaulted()
            .omit_when_unset();
    return r;
}

}  // namespace corvane::config
