/*
 * Gives the three eviction policies their text names and lists EvictionConfig's five fields for
 * the generic reader and writers.
 */
#include "config/types/cache/eviction.hpp"

#include "config/engine/enum_codec.hpp"
#include "config/engine/record.hpp"

namespace corvane::config {

const EnumSpec<EvictionPolicy>& enum_spec(EvictionPolicy) {
    // Lowercase names only; "tinylfu" is one word, and "LRU" or a name with a trailing space is
    // refused.
    static const EnumSpec<EvictionPolicy> spec{{
        {EvictionPolicy::Lru, "lru"},
        {EvictionPolicy::Lfu, "lfu"},
        {EvictionPolicy::TinyLfu, "tinylfu"},
    }};
    return spec;
}

const Record<EvictionConfig>& EvictionConfig::record() {
    // Field order here is the order written and the order a positional array fills.
    static const Record<EvictionConfig> r =
        Record<EvictionConfig>("EvictionConfig")
            .field("policy", &EvictionConfig::policy)
            .field("warning_threshold", &EvictionConfig::warning_threshold)
            .field("low_memory_threshold", &EvictionConfig::low_memory_threshold)
            .field("pass_threshold", &EvictionConfig::pass_threshold)
            .field("hot_entry_age", &EvictionConfig::hot_entry_age);
    return r;
}

}  // namespace corvane::config
