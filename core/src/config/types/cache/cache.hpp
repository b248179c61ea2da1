#pragma once
// The `[cache]` table: switches, memory and entry limits, grace and retention
// periods, buffering sizes and one nested record per sub-table. The same
// record is a site's own `cache` table, complete in itself (absent keys take
// these defaults, never the top-level table's values).
#include <cstdint>
#include <optional>

#include "config/engine/byte_size.hpp"
#include "config/engine/duration.hpp"
#include "config/engine/record_fwd.hpp"
#include "config/types/cache/ban_lurker.hpp"
#include "config/types/cache/bot_ttl.hpp"
#include "config/types/cache/coalesce.hpp"
#include "config/types/cache/compression.hpp"
#include "config/types/cache/eviction.hpp"
#include "config/types/cache/key.hpp"
#include "config/types/cache/negative.hpp"
#include "config/types/cache/poisoning.hpp"
#include "config/types/cache/reflect.hpp"
#include "config/types/cache/refresh_negative_cache.hpp"
#include "config/types/cache/stale_if_error.hpp"
#include "config/types/cache/stale_while_revalidate.hpp"
#include "config/types/cache/tags.hpp"
#include "config/types/cache/warmer.hpp"

namespace corvane::config {

struct CacheConfig {
    bool enabled = true;
    bool invalidate_on_unsafe_methods = true;
    ByteSize max_memory{1073741824};
    uint64_t max_entries = 1000000;
    ByteSize max_entry_size{10485760};
    Duration grace_period = Duration::from_secs(3600);
    Duration emergency_retention;  // zero: not set (the loader may derive it)
    CacheKeyConfig key;
    CacheTagConfig tags;
    EvictionConfig eviction;
    CoalesceConfig coalesce;
    NegativeCacheConfig negative;
    StaleIfErrorConfig stale_if_error;
    StaleWhileRevalidateConfig stale_while_revalidate;
    RefreshNegativeCacheConfig refresh_negative_cache;
    std::optional<RefreshNegativeCacheConfig>
        hit_for_pass;  // the older name of refresh_negative_cache; set when given
    CompressionConfig compression;
    BotTtlConfig bot_ttl;
    ReflectConfig reflect;
    BanLurkerConfig ban_lurker;
    PoisoningGuardConfig poisoning;
    CacheWarmerConfig warmer;
    ByteSize min_entry_overhead{4096};
    ByteSize streaming_threshold{10485760};  // read and shown; nothing consults it
    ByteSize max_buffered_bytes{536870912};
    ByteSize priority_buffer_reserve{67108864};

    friend bool operator==(const CacheConfig&, const CacheConfig&) = default;
    static const Record<CacheConfig>& record();
};

}  // namespace corvane::config
