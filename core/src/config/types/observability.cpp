/*
 * Builds, once per process, the record of the two `[observability]` header switches in their
 * declared order.
 */
#include "config/types/observability.hpp"

#include "config/engine/record.hpp"

namespace corvane::config {

const Record<ObservabilityConfig>& ObservabilityConfig::record() {
    using R = ObservabilityConfig;
    static const Record<R> r = Record<R>("ObservabilityConfig")
                                   .field("decision_header", &R::decision_header)
                                   .field("entry_serial_header", &R::entry_serial_header);
    return r;
}

}  // namespace corvane::config
