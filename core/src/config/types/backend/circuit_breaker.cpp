#include "config/types/backend/circuit_breaker.hpp"

#include "config/engine/record.hpp"

namespace corvane::config {

const Record<CircuitBreakerConfig>& CircuitBreakerConfig::record() {
    static const Record<CircuitBreakerConfig> r =
        Record<CircuitBreakerConfig>("CircuitBreakerConfig")
            .field("failure_threshold", &CircuitBreakerConfig::failure_threshold)
            .field("failure_window", &CircuitBreakerConfig::failure_window)
            .field("open_duration", &CircuitBreakerConfig::open_duration)
            .field("max_open_duration", &CircuitBreakerConfig::max_open_duration)
            .field("count_5xx_as_failure", &CircuitBreakerConfig::count_5xx_as_failure);
    return r;
}

}  // namespace corvane::config
