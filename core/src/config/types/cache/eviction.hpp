#pragma once
// `[cache.eviction]`: the policy that picks the entries to drop, three levels
// of memory use in percent, and the age from which an entry counts as hot.
#include <cstdint>

#include "config/engine/duration.hpp"
#include "config/engine/record_fwd.hpp"

namespace corvane::config {

template <class E>
struct EnumSpec;

enum class EvictionPolicy : uint8_t { Lru, Lfu, TinyLfu };
const EnumSpec<EvictionPolicy>& enum_spec(EvictionPolicy);

// The three thresholds are independent: reading neither orders them nor caps
// them at 100 (the checks after loading do the latter).
struct EvictionConfig {
    EvictionPolicy policy = EvictionPolicy::Lru;
    uint8_t warning_threshold = 75;
    uint8_t low_memory_threshold = 85;
    uint8_t pass_threshold = 95;
    Duration hot_entry_age = Duration::from_secs(60);

    friend bool operator==(const EvictionConfig&, const EvictionConfig&) = default;
    static const Record<EvictionConfig>& record();
};

}  // namespace corvane::config
