#pragma once
// `[cache.negative]`: caching answers of some statuses as negative answers.
#include <cstdint>
#include <vector>

#include "config/engine/duration.hpp"
#include "config/engine/record_fwd.hpp"

namespace corvane::config {

// `status_codes` keeps the order and repeats of the file; reading checks only
// that each element fits 16 bits, not that it is an HTTP status.
struct NegativeCacheConfig {
    bool enabled = false;
    Duration ttl = Duration::from_secs(60);
    std::vector<uint16_t> status_codes = {404, 410};

    friend bool operator==(const NegativeCacheConfig&, const NegativeCacheConfig&) = default;
    static const Record<NegativeCacheConfig>& record();
};

}  // namespace corvane::config
