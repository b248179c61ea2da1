#include "config/validate/launch_basics.hpp"

#include <cmath>

#include "config/engine/value.hpp"
#include "config/types/config.hpp"
#include "config/validate/warming_checks.hpp"

namespace corvane::config {

StepResult check_launch(const Config& config, const CheckContext&) {
    const LaunchConfig& launch = config.launch;
    const double ratio = launch.auto_complete_min_success_ratio;
    if (!std::isfinite(ratio) || ratio < 0.0 || ratio > 1.0) {
        return config_validation(
            "[launch].auto_complete_min_success_ratio = " + format_float(ratio) +
            " is not a share: use a number from 0.0 (no threshold) to 1.0 (every URL must "
            "warm)");
    }
    if (launch.default_host) {
        if (auto m = check_default_host(*launch.default_host))
            return config_validation("[launch]." + *m);
    }
    if (!launch.enabled) return std::nullopt;
    if (auto m = check_warming_rate_limit(launch.warming.rate_limit))
        return config_validation("[launch.warming]." + *m);
    if (auto m = check_warming_concurrency(launch.warming.concurrency))
        return config_validation("[launch.warming]." + *m);
    return std::nullopt;
}

}  // namespace corvane::config
