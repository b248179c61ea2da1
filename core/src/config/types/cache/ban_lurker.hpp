#pragma once
// `[cache.ban_lurker]`: the proxy's periodic scan that reclaims entries past
// their grace window. On unless switched off.
#include <cstdint>

#include "config/engine/duration.hpp"
#include "config/engine/record_fwd.hpp"

namespace corvane::config {

// A zero `scan_interval` reads; the checks after loading refuse it.
struct BanLurkerConfig {
    bool enabled = true;
    Duration scan_interval = Duration::from_secs(30);
    uint64_t batch_size = 1000;

    friend bool operator==(const BanLurkerConfig&, const BanLurkerConfig&) = default;
    static const Record<BanLurkerConfig>& record();
};

}  // namespace corvane::config
