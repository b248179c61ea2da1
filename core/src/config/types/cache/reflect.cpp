#include "config/types/cache/reflect.hpp"

#include "config/engine/enum_codec.hpp"
#include "config/engine/record.hpp"

namespace corvane::config {

const EnumSpec<ReflectMode>& enum_spec(ReflectMode) {
    static const EnumSpec<ReflectMode> spec{{
        {ReflectMode::Full, "full"},
        {ReflectMode::Selective, "selective"},
        {ReflectMode::TtlExtension, "ttl_extension"},
    }};
    return spec;
}

const Record<ReflectConfig>& ReflectConfig::record() {
    static const Record<ReflectConfig> r =
        Record<ReflectConfig>("ReflectConfig")
            .field("enabled", &ReflectConfig::enabled)
            .field("default_mode", &ReflectConfig::default_mode)
            .field("ttl_multiplier", &ReflectConfig::ttl_multiplier)
            .field("emergency_purge_tag", &ReflectConfig::emergency_purge_tag)
            .field("queue_purges", &ReflectConfig::queue_purges)
            .field("max_queued_purges", &ReflectConfig::max_queued_purges, codecs::usize)
            .field("auto_disable_after", &ReflectConfig::auto_disable_after)
            .field("persist", &ReflectConfig::persist)
            .field("state_file", &ReflectConfig::state_file);
    return r;
}

}  // namespace corvane::config
