#include "config/validate/refresh_checks.hpp"

#include <cmath>

#include "config/engine/value.hpp"
#include "config/types/config.hpp"

namespace corvane::config {

StepResult check_refresh(const Config& config, const CheckContext&) {
    const RefreshConfig& refresh = config.refresh;
    if (!refresh.enabled) return std::nullopt;
    if (refresh.worker_count == 0) {
        return config_validation(
            "[refresh].worker_count = 0 would never run a refresh; set it to 1 or more, or set "
            "[refresh].enabled = "
            "false");
    }
    if (refresh.max_concurrent_per_backend == uint64_t(0)) {
        return config_validation(
            "[refresh].max_concurrent_per_backend = 0 would never run a refresh; set it to 1 or "
            "more, or leave it "
            "unset (defaults to worker_count)");
    }
    const double multiplier = refresh.rate_limit.backoff.multiplier;
    if (!std::isfinite(multiplier) || multiplier < 1.0) {
        return config_validation(
            "[refresh.rate_limit.backoff].multiplier = " + format_float(multiplier) +
            " is not a usable factor; set a finite number of 1.0 or more (2.0 doubles the "
            "delay after each failed refresh)");
    }
    return std::nullopt;
}

}  // namespace corvane::config
