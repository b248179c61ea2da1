#include "config/validate/warmer_checks.hpp"

#include "config/engine/cron_expression.hpp"
#include "config/engine/duration.hpp"
#include "config/types/config.hpp"
#include "config/validate/warming_checks.hpp"

namespace corvane::config {
namespace {

constexpr Duration kMaxInterval = Duration::from_secs(kDurationCeilingSecs);

std::optional<std::string> schedule_problem(const WarmerScheduleConfig& schedule) {
    switch (schedule.mode) {
        case WarmerScheduleMode::Disabled:
            return std::nullopt;
        case WarmerScheduleMode::Interval: {
            std::variant<Duration, std::string> d = parse_duration(schedule.value);
            if (auto* error = std::get_if<std::string>(&d))
                return "[cache.warmer.schedule] value must be humantime when mode=interval: " +
                       *error;
            if (std::get<Duration>(d) > kMaxInterval) {
                return "[cache.warmer.schedule].value exceeds the supported duration ceiling of "
                       "10y (315576000s, "
                       "inclusive); use a value at or below 10y.";
            }
            return std::nullopt;
        }
        case WarmerScheduleMode::Cron: {
            std::variant<CronSchedule, std::string> c = parse_cron(schedule.value);
            if (auto* error = std::get_if<std::string>(&c))
                return "[cache.warmer.schedule] value must be a 6-field cron when mode=cron: " +
                       *error;
            return std::nullopt;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> cache_warmer_problem(const CacheWarmerConfig& warmer) {
    const std::string table = "[cache.warmer].";
    if (auto m = check_warming_rate_limit(warmer.rate_limit)) return table + *m;
    if (auto m = check_warming_concurrency(warmer.concurrency)) return table + *m;
    if (warmer.max_urls_per_run == 0) return table + "max_urls_per_run must be >= 1";
    if (warmer.default_host) {
        if (auto m = check_default_host(*warmer.default_host)) return table + *m;
    }
    return schedule_problem(warmer.schedule);
}

StepResult check_cache_warmer(const Config& config, const CheckContext&) {
    if (!config.cache.warmer.enabled) return std::nullopt;
    if (auto problem = cache_warmer_problem(config.cache.warmer))
        return config_validation(*problem);
    return std::nullopt;
}

}  // namespace corvane::config
