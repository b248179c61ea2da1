// How the four statistics answers are read: their keys in declaration order
// with their presences.
#include "commands/stat/snapshot_records.hpp"


namespace corvane::cli::admin {

using namespace corvane::cli::stat;

template <>
const RecordDesc<stat::CacheStats>& describe<stat::CacheStats>() {
    using R = stat::CacheStats;
    static const RecordDesc<R> d{
        "CacheStats",
        {field(&R::entries, "entries", required), field(&R::memory_used, "memory_used", required, {}, "bytes"),
         field(&R::max_memory, "max_memory", required, {}, "max_bytes"), field(&R::hits, "hits", required),
         field(&R::misses, "misses", required), field(&R::passes, "passes", defaulted),
         field(&R::evictions, "evictions", required), field(&R::hit_ratio, "hit_ratio", required)}};
    return d;
}

template <>
const RecordDesc<LatencyStats>& describe<LatencyStats>() {
    using R = LatencyStats;
    static const RecordDesc<R> d{
        "LatencyStats",
        {field(&R::count, "count", required), field(&R::avg_ms, "avg_ms", required),
         field(&R::p50_ms, "p50_ms", required), field(&R::p95_ms, "p95_ms", required),
         field(&R::p99_ms, "p99_ms", required)}};
    return d;
}

template <>
const RecordDesc<LatencyResponse>& describe<LatencyResponse>() {
    using R = LatencyResponse;
    static const RecordDesc<R> d{"LatencyResponse", {field(&R::latency, "latency", required)}};
    return d;
}

template <>
const RecordDesc<ErrorStats>& describe<ErrorStats>() {
    using R = ErrorStats;
    static const RecordDesc<R> d{
        "ErrorStats",
        {field(&R::total_requests, "total_requests", required), field(&R::total_errors, "total_errors", required),
         field(&R::error_rate, "error_rate", required)}};
    return d;
}

template <>
const RecordDesc<stat::BackendSummary>& describe<stat::BackendSummary>() {
    using R = stat::BackendSummary;
    static const RecordDesc<R> d{
        "BackendSummary",
        {field(&R::name, "name", required), field(&R::status, "status", required),
         field(&R::healthy, "healthy", required), field(&R::total_requests, "total_requests", required),
         field(&R::total_errors, "total_errors", required),
         field(&R::avg_response_ms, "avg_response_ms", required)}};
    return d;
}

template <>
const RecordDesc<stat::BackendListResponse>& describe<stat::BackendListResponse>() {
    using R = stat::BackendListResponse;
    static const RecordDesc<R> d{
        "BackendListResponse",
        {field(&R::total, "total", required, usize), field(&R::healthy, "healthy", required, usize),
         field(&R::unhealthy, "unhealthy", required, usize), field(&R::backends, "backends", required)}};
    return d;
}

}  // namespace corvane::cli::admin
