#pragma once
// `[cache.warmer.schedule]`: whether and when the cache warmer starts by
// itself. `value` is kept as written: only the configuration checks judge it
// against `mode` (a duration for `interval`, a cron expression for `cron`).
#include <cstdint>
#include <string>

#include "config/engine/record_fwd.hpp"

namespace corvane::config {

template <class E>
struct EnumSpec;

enum class WarmerScheduleMode : uint8_t { Disabled, Interval, Cron };
const EnumSpec<WarmerScheduleMode>& enum_spec(WarmerScheduleMode);

struct WarmerScheduleConfig {
    WarmerScheduleMode mode = WarmerScheduleMode::Disabled;
    std::string value;

    friend bool operator==(const WarmerScheduleConfig&, const WarmerScheduleConfig&) = default;
    static const Record<WarmerScheduleConfig>& record();
};

}  // namespace corvane::config
