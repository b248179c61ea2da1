#pragma once
// A backend's `circuit_breaker` table: how many failures in which window open
// the circuit, for how long, and whether 5xx answers count as failures.
#include <cstdint>

#include "config/engine/duration.hpp"
#include "config/engine/record_fwd.hpp"

namespace corvane::config {

struct CircuitBreakerConfig {
    uint32_t failure_threshold = 5;
    Duration failure_window = Duration::from_secs(10);
    Duration open_duration = Duration::from_secs(30);
    Duration max_open_duration = Duration::from_secs(300);
    bool count_5xx_as_failure = false;

    static const Record<CircuitBreakerConfig>& record();
};

}  // namespace corvane::config
