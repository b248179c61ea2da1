/*
 * Fills in an unset cache emergency retention from the longest bot TTL, and records the derived
 * value in seconds with an Info event. It does so only when both the bot-TTL policy and the ban
 * lurker are enabled.
 */
#include "config/loader/emergency_retention.hpp"

#include <string>

#include "config/types/cache/cache.hpp"
#include "util/events.hpp"

namespace corvane::config {

void derive_emergency_retention(CacheConfig& cache) {
    // A nonzero value counts as set and is kept; unless both features are enabled, nothing needs
    // deriving.
    if (!cache.emergency_retention.is_zero() || !cache.bot_ttl.enabled || !cache.ban_lurker.enabled)
        return;
    const Duration longest = longest_bot_ttl(cache.bot_ttl);
    // A longest TTL of zero leaves the retention at zero and emits no event.
    if (longest.is_zero()) return;
    cache.emergency_retention = longest;
    events::emit(events::Level::Info, "corvane_core::config::loader",
                 "[cache].emergency_retention was not set; derived it from the longest "
                 "[cache.bot_ttl] TTL so the "
                 "ban lurker does not reclaim crawler entries while the policy still wants them. "
                 "Set it explicitly "
                 "to choose your own.",
                 {{"retention_secs", std::to_string(longest.secs)}});
}

}  // namespace corvane::config
