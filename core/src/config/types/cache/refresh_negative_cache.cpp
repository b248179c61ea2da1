#include "config/types/cache/refresh_negative_cache.hpp"

#include "config/engine/record.hpp"

namespace corvane::config {

const Record<RefreshNegativeCacheConfig>& RefreshNegativeCacheConfig::record() {
    static const Record<RefreshNegativeCacheConfig> r =
        Record<RefreshNegativeCacheConfig>("RefreshNegativeCacheConfig")
            .field("enabled", &RefreshNegativeCacheConfig::enabled)
            .field("redirect_ttl", &RefreshNegativeCacheConfig::redirect_ttl)
            .field("error_ttl", &RefreshNegativeCacheConfig::error_ttl);
    return r;
}

}  // namespace corvane::config
