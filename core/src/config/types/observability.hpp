#pragma once
#include "config/engine/record_fwd.hpp"

namespace corvane::config {

// The diagnostic response headers of `[observability]`.
struct ObservabilityConfig {
    bool decision_header = true;
    bool entry_serial_header = true;

    bool operator==(const ObservabilityConfig&) const = default;
    static const Record<ObservabilityConfig>& record();
};

}  // namespace corvane::config
