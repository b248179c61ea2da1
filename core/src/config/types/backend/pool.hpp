#pragma once
// A backend's `pool` table: the upstream connection pool's limit, idle time,
// wait limit and the point at which a connection is handed back.
#include <cstdint>
#include <optional>

#include "config/engine/duration.hpp"
#include "config/engine/record_fwd.hpp"

namespace corvane::config {

template <class E>
struct EnumSpec;

enum class ReleaseOn : uint8_t { BodyComplete, Headers };
const EnumSpec<ReleaseOn>& enum_spec(ReleaseOn);

struct PoolConfig {
    uint64_t max_connections = 100;
    Duration idle_timeout = Duration::from_secs(60);
    std::optional<Duration> acquire_timeout;
    ReleaseOn release_on = ReleaseOn::BodyComplete;

    static const Record<PoolConfig>& record();
};

}  // namespace corvane::config
