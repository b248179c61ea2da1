#pragma once
// The `[refresh]` table (background refresh of cached entries) with its
// pacing (`[refresh.rate_limit]`) and back-off (`[refresh.rate_limit.backoff]`)
// sub-tables. Every key has a default at every level.
#include <cstdint>
#include <optional>

#include "config/engine/duration.hpp"
#include "config/engine/record_fwd.hpp"

namespace corvane::config {

template <class E>
struct EnumSpec;

// The order in which queued refreshes run.
enum class PriorityMode : uint8_t { Fifo, AccessCount, Size };
const EnumSpec<PriorityMode>& enum_spec(PriorityMode);

struct BackoffConfig {
    bool enabled = false;
    Duration initial_delay = Duration::from_millis(100);
    Duration max_delay = Duration::from_secs(30);
    double multiplier = 2.0;
    uint32_t reset_after_successes = 3;

    static const Record<BackoffConfig>& record();
};

struct RefreshRateLimitConfig {
    bool enabled = false;
    uint32_t max_rate = 10;
    uint32_t max_concurrent = 5;
    uint32_t burst_size = 5;
    PriorityMode priority_mode = PriorityMode::Fifo;
    Duration delay_between_requests;
    Duration jitter;
    BackoffConfig backoff;

    static const Record<RefreshRateLimitConfig>& record();
};

struct RefreshConfig {
    bool enabled = true;
    uint64_t max_queue_size = 5000;
    uint64_t worker_count = 4;
    // Unset: the cap is `worker_count`.
    std::optional<uint64_t> max_concurrent_per_backend;
    Duration request_timeout = Duration::from_secs(30);
    uint32_t retry_count = 2;
    RefreshRateLimitConfig rate_limit;

    static const Record<RefreshConfig>& record();
};

}  // namespace corvane::config
