#include "config/types/backend_protection.hpp"

#include "config/engine/record.hpp"

namespace corvane::config {

const Record<BackendProtectionConfig>& BackendProtectionConfig::record() {
    static const Record<BackendProtectionConfig> r =
        Record<BackendProtectionConfig>("BackendProtectionConfig")
            .field("enabled", &BackendProtectionConfig::enabled);
    return r;
}

}  // namespace corvane::config
