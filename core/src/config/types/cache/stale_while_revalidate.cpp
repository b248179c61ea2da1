#include "config/types/cache/stale_while_revalidate.hpp"

#include "config/engine/record.hpp"

namespace corvane::config {

const Record<StaleWhileRevalidateConfig>& StaleWhileRevalidateConfig::record() {
    static const Record<StaleWhileRevalidateConfig> r =
        Record<StaleWhileRevalidateConfig>("StaleWhileRevalidateConfig")
            .field("enabled", &StaleWhileRevalidateConfig::enabled);
    return r;
}

}  // namespace corvane::config
