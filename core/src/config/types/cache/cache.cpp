/*
 * Builds the single shared field table for CacheConfig, through which the engine reads, writes and
 * names the keys of a `[cache]` table. The order of the fields here sets the key list in
 * unknown-field messages, the order of members in JSON output and the position of each value in
 * the array form.
 */
#include "config/types/cache/cache.hpp"

#include "config/engine/record.hpp"

namespace corvane::config {

// The four sizes declared last are plain keys, so the TOML writer places them
// with the other plain keys, before `[cache.key]`.
const Record<CacheConfig>& CacheConfig::record() {
    using C = CacheConfig;
    // max_entries goes through codecs::usize, hence the `expected usize` messages. hit_for_pass
    // alone is defaulted and omit_when_unset: when the key is absent it stays nullopt and is left
    // out of both TOML and JSON output.
    static const Record<C> r =
        Record<C>("CacheConfig")
            .field("enabled", &C::enabled)
            .field("invalidate_on_unsafe_methods", &C::invalidate_on_unsafe_methods)
            .field("max_memory", &C::max_memory)
            .field("max_entries", &C::max_entries, codecs::usize)
            .field("max_entry_size", &C::max_entry_size)
            .field("grace_period", &C::grace_period)
            .field("emergency_retention", &C::emergency_retention)
            .field("key", &C::key)
            .field("tags", &C::tags)
            .field("eviction", &C::eviction)
            .field("coalesce", &C::coalesce)
            .field("negative", &C::negative)
            .field("stale_if_error", &C::stale_if_error)
            .field("stale_while_revalidate", &C::stale_while_revalidate)
            .field("refresh_negative_cache", &C::refresh_negative_cache)
            .field("hit_for_pass", &C::hit_for_pass)
            .defaulted()
            .omit_when_unset()
            .field("compression", &C::compression)
            .field("bot_ttl", &C::bot_ttl)
            .field("reflect", &C::reflect)
            .field("ban_lurker", &C::ban_lurker)
            .field("poisoning", &C::poisoning)
            .field("warmer", &C::warmer)
            .field("min_entry_overhead", &C::min_entry_overhead)
            .field("streaming_threshold", &C::streaming_threshold)
            .field("max_buffered_bytes", &C::max_buffered_bytes)
            .field("priority_buffer_reserve", &C::priority_buffer_reserve);
    return r;
}

}  // namespace corvane::config
