#pragma once
// `[cache.refresh_negative_cache]`, and its deprecated earlier name
// `[cache.hit_for_pass]`: the times to live of redirect and error answers.
// `[cache]` holds the first always and the second only when given.
#include "config/engine/duration.hpp"
#include "config/engine/record_fwd.hpp"

namespace corvane::config {

struct RefreshNegativeCacheConfig {
    bool enabled = true;
    Duration redirect_ttl = Duration::from_secs(10);
    Duration error_ttl = Duration::from_secs(30);

    // The checks compare both keys of `[cache]` with the default record.
    friend bool operator==(const RefreshNegativeCacheConfig&,
                           const RefreshNegativeCacheConfig&) = default;
    static const Record<RefreshNegativeCacheConfig>& record();
};

}  // namespace corvane::config
