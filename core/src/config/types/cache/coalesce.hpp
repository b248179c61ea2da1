#pragma once
// `[cache.coalesce]`: joining concurrent requests for one missing entry.
#include <cstdint>

#include "config/engine/duration.hpp"
#include "config/engine/record_fwd.hpp"

namespace corvane::config {

struct CoalesceConfig {
    bool enabled = true;
    Duration timeout = Duration::from_secs(30);
    uint32_t replacement_attempts = 1;

    friend bool operator==(const CoalesceConfig&, const CoalesceConfig&) = default;
    static const Record<CoalesceConfig>& record();
};

}  // namespace corvane::config
