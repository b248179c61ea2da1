/*
 * Gives the persistence types their config texts and field records: the backend and snapshot
 * strategy names, one record per strategy's settings, the Redis record and the `[persistence]`
 * record that nests them all. Each is built once in a function-local static. Entry, pool, batch,
 * key and retained-snapshot counts use `codecs::usize`, so their refusals name usize, while the
 * hit thresholds pass no codec.
 */
#include "config/types/persistence.hpp"

#include "config/engine/enum_codec.hpp"
#include "config/engine/record.hpp"

namespace corvane::config {

// Two backends, matched by exact lowercase text.
const EnumSpec<PersistenceBackend>& enum_spec(PersistenceBackend) {
    static const EnumSpec<PersistenceBackend> spec{{
        {PersistenceBackend::File, "file", {}},
        {PersistenceBackend::Redis, "redis", {}},
    }};
    return spec;
}

// Multi-word strategies use snake_case texts such as `hot_pages`. `full` has no settings table of
// its own below.
const EnumSpec<SnapshotStrategy>& enum_spec(SnapshotStrategy) {
    static const EnumSpec<SnapshotStrategy> spec{{
        {SnapshotStrategy::Full, "full", {}},
        {SnapshotStrategy::HotPages, "hot_pages", {}},
        {SnapshotStrategy::WorkingSet, "working_set", {}},
        {SnapshotStrategy::Tiered, "tiered", {}},
    }};
    return spec;
}

// HotPages and Tiered each keep their own min_hits, so changing one threshold leaves the other
// unchanged.
const Record<HotPagesConfig>& HotPagesConfig::record() {
    static const Record<HotPagesConfig> r =
        Record<HotPagesConfig>("HotPagesConfig")
            .field("max_entries", &HotPagesConfig::max_entries, codecs::usize)
            .field("min_hits", &HotPagesConfig::min_hits)
            .field("interval", &HotPagesConfig::interval);
    return r;
}

const Record<WorkingSetConfig>& WorkingSetConfig::record() {
    static const Record<WorkingSetConfig> r =
        Record<WorkingSetConfig>("WorkingSetConfig")
            .field("access_window", &WorkingSetConfig::access_window)
            .field("interval", &WorkingSetConfig::interval);
    return r;
}

const Record<TieredConfig>& TieredConfig::record() {
    static const Record<TieredConfig> r =
        Record<TieredConfig>("TieredConfig")
            .field("hot_entries", &TieredConfig::hot_entries, codecs::usize)
            .field("min_hits", &TieredConfig::min_hits)
            .field("recent_window", &TieredConfig::recent_window)
            .field("interval", &TieredConfig::interval);
    return r;
}

// `url` is read and written through `codecs::secret_url`, the only secret codec in these records;
// batch_size and max_load_keys use usize like the pool size.
const Record<RedisConfig>& RedisConfig::record() {
    static const Record<RedisConfig> r =
        Record<RedisConfig>("RedisConfig")
            .field("url", &RedisConfig::url, codecs::secret_url)
            .field("key_prefix", &RedisConfig::key_prefix)
            .field("pool_size", &RedisConfig::pool_size, codecs::usize)
            .field("connect_timeout", &RedisConfig::connect_timeout)
            .field("read_write_timeout", &RedisConfig::read_write_timeout)
            .field("tls", &RedisConfig::tls)
            .field("batch_size", &RedisConfig::batch_size, codecs::usize)
            .field("max_load_keys", &RedisConfig::max_load_keys, codecs::usize);
    return r;
}

const Record<PersistenceConfig>& PersistenceConfig::record() {
    // All three strategy tables are fields whichever `strategy` is chosen, so settings of an
    // unselected strategy are still read and written back. compression_level is the one signed
    // field.
    static const Record<PersistenceConfig> r =
        Record<PersistenceConfig>("PersistenceConfig")
            .field("enabled", &PersistenceConfig::enabled)
            .field("backend", &PersistenceConfig::backend)
            .field("directory", &PersistenceConfig::directory)
            .field("strategy", &PersistenceConfig::strategy)
            .field("hot_pages", &PersistenceConfig::hot_pages)
            .field("working_set", &PersistenceConfig::working_set)
            .field("tiered", &PersistenceConfig::tiered)
            .field("compression", &PersistenceConfig::compression)
            .field("compression_level", &PersistenceConfig::compression_level)
            .field("retain_snapshots", &PersistenceConfig::retain_snapshots, codecs::usize)
            .field("load_on_startup", &PersistenceConfig::load_on_startup)
            .field("save_on_shutdown", &PersistenceConfig::save_on_shutdown)
            .field("max_snapshot_age", &PersistenceConfig::max_snapshot_age)
            .field("redis", &PersistenceConfig::redis);
    return r;
}

}  // namespace corvane::config
