#pragma once
// Deriving an unset `[cache].emergency_retention` from the bot-TTL policy, so
// that the ban lurker does not reclaim crawler entries while the policy still
// wants them served.
namespace corvane::config {

struct CacheConfig;

// When `emergency_retention` is zero and both `bot_ttl` and `ban_lurker` are
// enabled, stores the longest bot TTL (if not zero) and logs the INFO event
// with `retention_secs`. Only the top-level cache table is completed.
void derive_emergency_retention(CacheConfig& cache);

}  // namespace corvane::config
