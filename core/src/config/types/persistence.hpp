#pragma once
// The optional `[persistence]` table: cache snapshots kept as files or in a
// Redis store, with the settings of each snapshot strategy. The program only
// reads, checks and writes these settings back.
#include <cstdint>
#include <filesystem>
#include <string>

#include "config/engine/duration.hpp"
#include "config/engine/record_fwd.hpp"
#include "util/secret_string.hpp"

namespace corvane::config {

template <class E>
struct EnumSpec;

enum class PersistenceBackend : uint8_t { File, Redis };
const EnumSpec<PersistenceBackend>& enum_spec(PersistenceBackend);

enum class SnapshotStrategy : uint8_t { Full, HotPages, WorkingSet, Tiered };
const EnumSpec<SnapshotStrategy>& enum_spec(SnapshotStrategy);

struct HotPagesConfig {
    uint64_t max_entries = 10000;
    uint64_t min_hits = 5;
    Duration interval = Duration::from_secs(900);

    bool operator==(const HotPagesConfig&) const = default;
    static const Record<HotPagesConfig>& record();
};

struct WorkingSetConfig {
    Duration access_window = Duration::from_secs(1800);
    Duration interval = Duration::from_secs(300);

    bool operator==(const WorkingSetConfig&) const = default;
    static const Record<WorkingSetConfig>& record();
};

struct TieredConfig {
    uint64_t hot_entries = 5000;
    uint64_t min_hits = 3;
    Duration recent_window = Duration::from_secs(900);
    Duration interval = Duration::from_secs(600);

    bool operator==(const TieredConfig&) const = default;
    static const Record<TieredConfig>& record();
};

// `[persistence.redis]`. The URL may carry a password: it is held in zeroing
// storage and written with its credentials hidden.
struct RedisConfig {
    SecretString url{"redis://localhost:6379"};
    std::string key_prefix = "corvane:cache:";
    uint64_t pool_size = 10;
    Duration connect_timeout = Duration::from_secs(5);
    Duration read_write_timeout = Duration::from_secs(2);
    bool tls = false;
    uint64_t batch_size = 100;  // the checker refuses 0
    uint64_t max_load_keys = 500000;

    bool operator==(const RedisConfig&) const = default;
    static const Record<RedisConfig>& record();
};

struct PersistenceConfig {
    bool enabled = false;
    PersistenceBackend backend = PersistenceBackend::File;
    std::filesystem::path directory = "/var/lib/corvane/snapshots";
    SnapshotStrategy strategy = SnapshotStrategy::Tiered;
    HotPagesConfig hot_pages;
    WorkingSetConfig working_set;
    TieredConfig tiered;
    bool compression = true;
    int32_t compression_level = 3;
    uint64_t retain_snapshots = 3;
    bool load_on_startup = true;
    bool save_on_shutdown = true;
    Duration max_snapshot_age = Duration::from_secs(86400);  // read by no part of the proxy
    RedisConfig redis;

    bool operator==(const PersistenceConfig&) const = default;
    static const Record<PersistenceConfig>& record();
};

}  // namespace corvane::config
