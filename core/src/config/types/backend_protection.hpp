#pragma once
// `[backend_protection]`: the switch of the proxy's protection of its
// backends. Always written, also at its default.
#include "config/engine/record_fwd.hpp"

namespace corvane::config {

struct BackendProtectionConfig {
    bool enabled = false;

    static const Record<BackendProtectionConfig>& record();
};

}  // namespace corvane::config
