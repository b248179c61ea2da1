#include "config/types/cache/stale_if_error.hpp"

#include "config/engine/record.hpp"

namespace corvane::config {

const Record<StaleIfErrorConfig>& StaleIfErrorConfig::record() {
    static const Record<StaleIfErrorConfig> r =
        Record<StaleIfErrorConfig>("StaleIfErrorConfig")
            .field("enabled", &StaleIfErrorConfig::enabled)
            .field("max_stale_age", &StaleIfErrorConfig::max_stale_age)
            .field("status_codes", &StaleIfErrorConfig::status_codes)
            .field("on_connection_error", &StaleIfErrorConfig::on_connection_error);
    return r;
}

}  // namespace corvane::config
