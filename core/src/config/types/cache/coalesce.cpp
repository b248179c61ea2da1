/*
 * Lists CoalesceConfig's three fields by name so the generic record code can read and write the
 * struct.
 */
#include "config/types/cache/coalesce.hpp"

#include "config/engine/record.hpp"

namespace corvane::config {

const Record<CoalesceConfig>& CoalesceConfig::record() {
    // Built once, on the first call; the order of the field calls is the order written and the
    // order a positional array fills.
    static const Record<CoalesceConfig> r =
        Record<CoalesceConfig>("CoalesceConfig")
            .field("enabled", &CoalesceConfig::enabled)
            .field("timeout", &CoalesceConfig::timeout)
            .field("replacement_attempts", &CoalesceConfig::replacement_attempts);
    return r;
}

}  // namespace corvane::config
