#include "config/types/cache/negative.hpp"

#include "config/engine/record.hpp"

namespace corvane::config {

const Record<NegativeCacheConfig>& NegativeCacheConfig::record() {
    static const Record<NegativeCacheConfig> r =
        Record<NegativeCacheConfig>("NegativeCacheConfig")
            .field("enabled", &NegativeCacheConfig::enabled)
            .field("ttl", &NegativeCacheConfig::ttl)
            .field("status_codes", &NegativeCacheConfig::status_codes);
    return r;
}

}  // namespace corvane::config
