#include "config/types/backend/pool.hpp"

#include "config/engine/enum_codec.hpp"
#include "config/engine/record.hpp"

namespace corvane::config {

const EnumSpec<ReleaseOn>& enum_spec(ReleaseOn) {
    static const EnumSpec<ReleaseOn> spec{{
        {ReleaseOn::BodyComplete, "body_complete"},
        {ReleaseOn::Headers, "headers"},
    }};
    return spec;
}

const Record<PoolConfig>& PoolConfig::record() {
    static const Record<PoolConfig> r = Record<PoolConfig>("PoolConfig")
                                            .field("max_connections", &PoolConfig::max_connections)
                                            .field("idle_timeout", &PoolConfig::idle_timeout)
                                            .field("acquire_timeout", &PoolConfig::acquire_timeout)
                                            .defaulted()
                                            .field("release_on", &PoolConfig::release_on);
    return r;
}

}  // namespace corvane::config
