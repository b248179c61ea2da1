#include "config/types/cache/warmer_schedule.hpp"

#include "config/engine/enum_codec.hpp"
#include "config/engine/record.hpp"

namespace corvane::config {

const EnumSpec<WarmerScheduleMode>& enum_spec(WarmerScheduleMode) {
    static const EnumSpec<WarmerScheduleMode> spec{{
        {WarmerScheduleMode::Disabled, "disabled"},
        {WarmerScheduleMode::Interval, "interval"},
        {WarmerScheduleMode::Cron, "cron"},
    }};
    return spec;
}

const Record<WarmerScheduleConfig>& WarmerScheduleConfig::record() {
    static const Record<WarmerScheduleConfig> r =
        Record<WarmerScheduleConfig>("WarmerScheduleConfig")
            .field("mode", &WarmerScheduleConfig::mode)
            .field("value", &WarmerScheduleConfig::value);
    return r;
}

}  // namespace corvane::config
