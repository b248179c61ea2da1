/*
 * Builds the codec descriptions for the refresh settings: one name table for the queue order and
 * one record per struct. Each is a function-local static, built on the first call and returned by
 * reference after that. A record lists its keys in the order that unknown-key messages name them
 * and that the shown TOML and JSON print them. A nested struct member such as `rate_limit` or
 * `backoff` is registered with no codec argument.
 */
#include "config/types/refresh.hpp"

#include "config/engine/enum_codec.hpp"
#include "config/engine/record.hpp"

namespace corvane::config {

// Names are matched exactly, so `FIFO` is refused. The tests also accept the table spelling `{
// fifo = {} }` and show it back as the plain text `"fifo"`.
const EnumSpec<PriorityMode>& enum_spec(PriorityMode) {
    static const EnumSpec<PriorityMode> spec{{
        {PriorityMode::Fifo, "fifo", {}},
        {PriorityMode::AccessCount, "access_count", {}},
        {PriorityMode::Size, "size", {}},
    }};
    return spec;
}

// Every key falls back to the struct's initializer when absent. An integer `multiplier` such as
// `3` is read as a double and shown as `3.0`.
const Record<BackoffConfig>& BackoffConfig::record() {
    static const Record<BackoffConfig> r =
        Record<BackoffConfig>("BackoffConfig")
            .field("enabled", &BackoffConfig::enabled)
            .field("initial_delay", &BackoffConfig::initial_delay)
            .field("max_delay", &BackoffConfig::max_delay)
            .field("multiplier", &BackoffConfig::multiplier)
            .field("reset_after_successes", &BackoffConfig::reset_after_successes);
    return r;
}

// The key order here is also the message order: an unknown key lists `enabled` through `backoff`
// exactly as registered.
const Record<RefreshRateLimitConfig>& RefreshRateLimitConfig::record() {
    static const Record<RefreshRateLimitConfig> r =
        Record<RefreshRateLimitConfig>("RefreshRateLimitConfig")
            .field("enabled", &RefreshRateLimitConfig::enabled)
            .field("max_rate", &RefreshRateLimitConfig::max_rate)
            .field("max_concurrent", &RefreshRateLimitConfig::max_concurrent)
            .field("burst_size", &RefreshRateLimitConfig::burst_size)
            .field("priority_mode", &RefreshRateLimitConfig::priority_mode)
            .field("delay_between_requests", &RefreshRateLimitConfig::delay_between_requests)
            .field("jitter", &RefreshRateLimitConfig::jitter)
            .field("backoff", &RefreshRateLimitConfig::backoff);
    return r;
}

// The queue and worker counts are word-sized ("usize" in messages).
const Record<RefreshConfig>& RefreshConfig::record() {
    // Only `max_concurrent_per_backend` is marked defaulted. When it is unset, its line is left
    // out of the shown TOML, it is shown as null in JSON, and a JSON null reads back as unset. The
    // two `usize` codecs refuse `-1` and `1.5`, yet take 9223372036854775807.
    static const Record<RefreshConfig> r =
        Record<RefreshConfig>("RefreshConfig")
            .field("enabled", &RefreshConfig::enabled)
            .field("max_queue_size", &RefreshConfig::max_queue_size, codecs::usize)
            .field("worker_count", &RefreshConfig::worker_count, codecs::usize)
            .field("max_concurrent_per_backend", &RefreshConfig::max_concurrent_per_backend,
                   codecs::optional(codecs::usize))
            .defaulted()
            .field("request_timeout", &RefreshConfig::request_timeout)
            .field("retry_count", &RefreshConfig::retry_count)
            .field("rate_limit", &RefreshConfig::rate_limit);
    return r;
}

}  // namespace corvane::config
