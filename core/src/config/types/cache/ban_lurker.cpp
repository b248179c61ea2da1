/*
 * Builds the record that names BanLurkerConfig's three fields for the config engine once, as a
 * function-local static, and returns that one instance.
 */
#include "config/types/cache/ban_lurker.hpp"

#include "config/engine/record.hpp"

namespace corvane::config {

const Record<BanLurkerConfig>& BanLurkerConfig::record() {
    static const Record<BanLurkerConfig> r =
        Record<BanLurkerConfig>("BanLurkerConfig")
            .field("enabled", &BanLurkerConfig::enabled)
            .field("scan_interval", &BanLurkerConfig::scan_interval)
            .field("batch_size", &BanLurkerConfig::batch_size, codecs::usize);
    return r;
}

}  // namespace corvane::config
