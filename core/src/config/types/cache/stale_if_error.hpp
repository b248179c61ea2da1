#pragma once
// `[cache.stale_if_error]`: serving a stale entry in place of a failed
// backend answer.
#include <cstdint>
#include <vector>

#include "config/engine/duration.hpp"
#include "config/engine/record_fwd.hpp"

namespace corvane::config {

// `status_codes` keeps the order and repeats of the file; reading checks only
// that each element fits 16 bits, not that it is an HTTP status.
struct StaleIfErrorConfig {
    bool enabled = true;
    Duration max_stale_age = Duration::from_secs(3600);
    std::vector<uint16_t> status_codes = {500, 502, 503, 504};
    bool on_connection_error = true;

    friend bool operator==(const StaleIfErrorConfig&, const StaleIfErrorConfig&) = default;
    static const Record<StaleIfErrorConfig>& record();
};

}  // namespace corvane::config
