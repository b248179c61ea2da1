#pragma once
// Answers of the admin API read by the admin sub-commands (and by launch for
// ErrorResponse and LaunchProgress). Plain read-only values, one field per
// JSON key in declaration order, each declared once as a configuration-engine
// record (records.cpp) and read with `decode_answer` (answer_reader.hpp).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/engine/record_fwd.hpp"

namespace corvane::cli::admin {

struct ErrorResponse {
    std::string error;
    std::optional<std::string> code;

    static const config::Record<ErrorResponse>& record();
};

struct PurgeResponse {
    uint64_t purged = 0;
    std::optional<std::string> mode;
    std::optional<std::string> message;
    std::optional<std::string> warning;

    static const config::Record<PurgeResponse>& record();
};

struct BanEntry {
    std::string ban_type;
    std::string pattern;
    uint64_t affected = 0;
    std::string created_at;
    uint64_t age_secs = 0;
    bool active = false;

    static const config::Record<BanEntry>& record();
};

struct BanListResponse {
    uint64_t total = 0;
    uint64_t active = 0;
    std::vector<BanEntry> bans;

    static const config::Record<BanListResponse>& record();
};

struct BackendSummary {
    std::string name;
    std::string host;
    uint16_t port = 0;
    std::string status;
    bool healthy = false;
    uint64_t total_requests = 0;
    uint64_t total_errors = 0;
    uint64_t active_connections = 0;
    double avg_response_ms = 0;

    static const config::Record<BackendSummary>& record();
};

// GET /admin/backends: the counts and the list. `admin backend.list` and the
// `stat` dashboard read the same answer, each list element into its own
// summary record (an answer that satisfies one need not satisfy the other).
// The record is declared once, in backend_list.hpp.
template <class Summary>
struct BackendList {
    uint64_t total = 0;
    uint64_t healthy = 0;
    uint64_t unhealthy = 0;
    std::vector<Summary> backends;

    static const config::Record<BackendList>& record();
};

using BackendListResponse = BackendList<BackendSummary>;

struct DnsBackendStats {
    uint64_t attempts = 0;
    uint64_t successes = 0;
    uint64_t failures = 0;
    uint64_t changes = 0;
    uint64_t current_addresses = 0;

    static const config::Record<DnsBackendStats>& record();
};

struct DnsBackendEntry {
    std::string backend_name;
    std::string hostname;
    uint16_t port = 0;
    std::string method;
    std::vector<std::string> addresses;
    std::optional<std::string> primary;
    bool from_cache = false;
    std::optional<DnsBackendStats> stats;

    static const config::Record<DnsBackendEntry>& record();
};

struct DnsDiscoveryListResponse {
    uint64_t count = 0;
    std::vector<DnsBackendEntry> backends;

    static const config::Record<DnsDiscoveryListResponse>& record();
};

struct DnsRefreshResponse {
    bool success = false;
    std::vector<std::string> addresses;
    std::optional<std::string> error;

    static const config::Record<DnsRefreshResponse>& record();
};

struct CacheClearResponse {
    bool cleared = false;
    uint64_t entries_removed = 0;
    uint64_t bytes_freed = 0;

    static const config::Record<CacheClearResponse>& record();
};

struct SnapshotResponse {
    bool success = false;
    std::optional<std::string> path;
    std::optional<uint64_t> entry_count;
    std::optional<uint64_t> file_size;
    std::optional<uint64_t> duration_ms;
    std::optional<bool> compressed;
    std::optional<std::string> error;

    static const config::Record<SnapshotResponse>& record();
};

struct LaunchProgress {
    uint64_t total = 0;
    uint64_t completed = 0;
    uint64_t failed = 0;
    double percent = 0;

    static const config::Record<LaunchProgress>& record();
};

// GET /admin/stats as `admin status` reads it.
struct CacheStats {
    uint64_t entries = 0;
    uint64_t memory_used = 0;
    uint64_t max_memory = 0;
    uint64_t evictions = 0;
    uint64_t evicted_bytes = 0;
    double memory_usage_percent = 0;
    uint64_t compressions_total = 0;  // also read from "compressed_entries"
    uint64_t current_compressed_entries = 0;
    double compression_ratio = 0;
    uint64_t compression_bytes_saved = 0;

    static const config::Record<CacheStats>& record();
};

struct BackendStatsDetail {
    uint64_t total_requests = 0;
    uint64_t successful_requests = 0;
    uint64_t failed_requests = 0;
    double error_rate = 0;
    uint64_t active_connections = 0;
    uint64_t bytes_sent = 0;
    uint64_t bytes_received = 0;

    static const config::Record<BackendStatsDetail>& record();
};

struct BackendLatencyDetail {
    double avg_ms = 0;
    double min_ms = 0;
    double max_ms = 0;
    double p50_ms = 0;
    double p95_ms = 0;
    double p99_ms = 0;

    static const config::Record<BackendLatencyDetail>& record();
};

struct BackendDetail {
    std::string name;
    std::string host;
    uint16_t port = 0;
    std::string address;
    std::string status;
    bool healthy = false;
    uint32_t weight = 0;
    uint64_t max_connections = 0;
    bool tls = false;
    BackendStatsDetail stats;
    BackendLatencyDetail latency;

    static const config::Record<BackendDetail>& record();
};

}  // namespace corvane::cli::admin
