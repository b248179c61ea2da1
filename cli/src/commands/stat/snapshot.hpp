#pragma once
// The statistics snapshot of the live dashboard: the last answer that arrived
// from each of the four statistics endpoints, and the first failure text of
// the latest refresh.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "admin_api/records.hpp"
#include "config/engine/record_fwd.hpp"

namespace corvane::cli::stat {

// GET /admin/stats, as the dashboard reads it.
struct CacheStats {
    uint64_t entries = 0;
    uint64_t memory_used = 0;  // also read from `bytes`
    uint64_t max_memory = 0;   // also read from `max_bytes`
    uint64_t hits = 0;
    uint64_t misses = 0;
    uint64_t passes = 0;
    uint64_t evictions = 0;
    double hit_ratio = 0.0;  // a fraction: 0.873 is 87.3 %

    static const config::Record<CacheStats>& record();
};

struct LatencyStats {
    uint64_t count = 0;
    double avg_ms = 0.0;
    double p50_ms = 0.0;
    double p95_ms = 0.0;
    double p99_ms = 0.0;

    static const config::Record<LatencyStats>& record();
};

// GET /admin/stats/latency.
struct LatencyResponse {
    LatencyStats latency;

    static const config::Record<LatencyResponse>& record();
};

// GET /admin/stats/errors; kept, not displayed.
struct ErrorStats {
    uint64_t total_requests = 0;
    uint64_t total_errors = 0;
    double error_rate = 0.0;

    static const config::Record<ErrorStats>& record();
};

struct BackendSummary {
    std::string name;
    std::string status;
    bool healthy = false;
    uint64_t total_requests = 0;
    uint64_t total_errors = 0;
    double avg_response_ms = 0.0;

    static const config::Record<BackendSummary>& record();
};

// GET /admin/backends, as the dashboard reads it.
using BackendListResponse = admin::BackendList<BackendSummary>;

struct StatsSnapshot {
    BackendListResponse backends;
    // The first failure of the latest refresh: in full ("{url}: {cause}"),
    // and in a few words for the status line ("/admin/stats: connection
    // refused"). Both none when every endpoint answered.
    std::optional<std::string> last_error;
    std::optional<std::string> last_error_brief;
    CacheStats cache;
    LatencyStats latency;
    ErrorStats errors;
};

}  // namespace corvane::cli::stat
