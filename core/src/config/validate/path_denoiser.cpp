#include "config/validate/path_denoiser.hpp"

#include <string>
#include <string_view>

#include "config/engine/value.hpp"
#include "config/types/config.hpp"

namespace corvane::config {
namespace {

// The shortest text that reads back to `value`, without the ".0" the
// engine's float writer keeps on whole numbers ("1.5", "2", "NaN", "inf").
std::string shortest_number(double value) {
    std::string text = format_float(value);
    if (text.ends_with(".0")) text.resize(text.size() - 2);
    return text;
}

// NaN fails both comparisons' negation, so it is refused too.
StepResult check_rate(std::string_view key, double rate) {
    if (rate >= 0.0 && rate <= 1.0) return std::nullopt;
    return config_validation(render_template("[path_denoiser] {} must be in [0.0, 1.0], got {}",
                                             {key, shortest_number(rate)}));
}

}  // namespace

StepResult check_path_denoiser(const Config& config, const CheckContext&) {
    const PathDenoiserConfig& denoiser = config.path_denoiser;
    if (!denoiser.enabled) return std::nullopt;
    if (StepResult failure = check_rate("dead_zone_probe_rate", denoiser.dead_zone_probe_rate))
        return failure;
    if (StepResult failure = check_rate("cold_start_probe_rate", denoiser.cold_start_probe_rate))
        return failure;
    if (denoiser.action == DenoiserAction::RateLimit) {
        return config_validation(
            "[path_denoiser] action = \"rate_limit\" is not implemented — the dead-zone RateLimit "
            "action only logs "
            "and forwards, applying NO rate limiting. To throttle dead-zone traffic, configure "
            "real `[rate_limit]` "
            "rules targeting those paths. To merely short-circuit dead zones, use `action = "
            "\"cached404\"` or "
            "`action = \"block\"`.");
    }
    return std::nullopt;
}

}  // namespace corvane::config
