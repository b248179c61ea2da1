// The descriptions of the admin API answer records: one per record, in
// declaration order, with each key's presence and, for counts, their "usize"
// integer name.
#include "admin_api/records.hpp"

#include "admin_api/answer_fields.hpp"
#include "admin_api/answer_reader.hpp"

namespace corvane::cli::admin {

template <>
const RecordDesc<ErrorResponse>& describe<ErrorResponse>() {
    using R = ErrorResponse;
    static const RecordDesc<R> d{"ErrorResponse",
                                 {field(&R::error, "error", required), field(&R::code, "code", optional)}};
    return d;
}

template <>
const RecordDesc<PurgeResponse>& describe<PurgeResponse>() {
    using R = PurgeResponse;
    static const RecordDesc<R> d{"PurgeResponse",
                                 {field(&R::purged, "purged", required, usize), field(&R::mode, "mode", optional),
                                  field(&R::message, "message", optional), field(&R::warning, "warning", optional)}};
    return d;
}

template <>
const RecordDesc<BanEntry>& describe<BanEntry>() {
    using R = BanEntry;
    static const RecordDesc<R> d{
        "BanEntry",
        {field(&R::ban_type, "ban_type", required), field(&R::pattern, "pattern", required),
         field(&R::affected, "affected", required, usize), field(&R::created_at, "created_at", required),
         field(&R::age_secs, "age_secs", required), field(&R::active, "active", required)}};
    return d;
}

template <>
const RecordDesc<BanListResponse>& describe<BanListResponse>() {
    using R = BanListResponse;
    static const RecordDesc<R> d{"BanListResponse",
                                 {field(&R::total, "total", required, usize),
                                  field(&R::active, "active", required, usize), field(&R::bans, "bans", required)}};
    return d;
}

template <>
const RecordDesc<BackendSummary>& describe<BackendSummary>() {
    using R = BackendSummary;
    static const RecordDesc<R> d{
        "BackendSummary",
        {field(&R::name, "name", required), field(&R::host, "host", required), field(&R::port, "port", required),
         field(&R::status, "status", required), field(&R::healthy, "healthy", required),
         field(&R::total_requests, "total_requests", required), field(&R::total_errors, "total_errors", required),
         field(&R::active_connections, "active_connections", required, usize),
         field(&R::avg_response_ms, "avg_response_ms", required)}};
    return d;
}

template <>
const RecordDesc<BackendListResponse>& describe<BackendListResponse>() {
    using R = BackendListResponse;
    static const RecordDesc<R> d{
        "BackendListResponse",
        {field(&R::total, "total", required, usize), field(&R::healthy, "healthy", required, usize),
         field(&R::unhealthy, "unhealthy", required, usize), field(&R::backends, "backends", required)}};
    return d;
}

template <>
const RecordDesc<DnsBackendStats>& describe<DnsBackendStats>() {
    using R = DnsBackendStats;
    static const RecordDesc<R> d{
        "DnsBackendStats",
        {field(&R::attempts, "attempts", defaulted), field(&R::successes, "successes", defaulted),
         field(&R::failures, "failures", defaulted), field(&R::changes, "changes", defaulted),
         field(&R::current_addresses, "current_addresses", defaulted, usize)}};
    return d;
}

template <>
const RecordDesc<DnsBackendEntry>& describe<DnsBackendEntry>() {
    using R = DnsBackendEntry;
    static const RecordDesc<R> d{
        "DnsBackendEntry",
        {field(&R::backend_name, "backend_name", required), field(&R::hostname, "hostname", required),
         field(&R::port, "port", defaulted), field(&R::method, "method", required),
         field(&R::addresses, "addresses", defaulted), field(&R::primary, "primary", optional),
         field(&R::from_cache, "from_cache", defaulted), field(&R::stats, "stats", optional)}};
    return d;
}

template <>
const RecordDesc<DnsDiscoveryListResponse>& describe<DnsDiscoveryListResponse>() {
    using R = DnsDiscoveryListResponse;
    static const RecordDesc<R> d{
        "DnsDiscoveryListResponse",
        {field(&R::count, "count", required, usize), field(&R::backends, "backends", required)}};
    return d;
}

template <>
const RecordDesc<DnsRefreshResponse>& describe<DnsRefreshResponse>() {
    using R = DnsRefreshResponse;
    static const RecordDesc<R> d{"DnsRefreshResponse",
                                 {field(&R::success, "success", required),
                                  field(&R::addresses, "addresses", defaulted), field(&R::error, "error", optional)}};
    return d;
}

template <>
const RecordDesc<CacheClearResponse>& describe<CacheClearResponse>() {
    using R = CacheClearResponse;
    static const RecordDesc<R> d{"CacheClearResponse",
                                 {field(&R::cleared, "cleared", required),
                                  field(&R::entries_removed, "entries_removed", required, usize),
                                  field(&R::bytes_freed, "bytes_freed", required, usize)}};
    return d;
}

template <>
const RecordDesc<SnapshotResponse>& describe<SnapshotResponse>() {
    using R = SnapshotResponse;
    static const RecordDesc<R> d{
        "SnapshotResponse",
        {field(&R::success, "success", required), field(&R::path, "path", optional),
         field(&R::entry_count, "entry_count", optional, usize), field(&R::file_size, "file_size", optional),
         field(&R::duration_ms, "duration_ms", optional), field(&R::compressed, "compressed", optional),
         field(&R::error, "error", optional)}};
    return d;
}

template <>
const RecordDesc<LaunchProgress>& describe<LaunchProgress>() {
    using R = LaunchProgress;
    static const RecordDesc<R> d{
        "LaunchProgress",
        {field(&R::total, "total", required, usize), field(&R::completed, "completed", required, usize),
         field(&R::failed, "failed", required, usize), field(&R::percent, "percent", required)}};
    return d;
}

template <>
const RecordDesc<CacheStats>& describe<CacheStats>() {
    using R = CacheStats;
    static const RecordDesc<R> d{
        "CacheStats",
        {field(&R::entries, "entries", required, usize), field(&R::memory_used, "memory_used", required, usize),
         field(&R::max_memory, "max_memory", required, usize), field(&R::evictions, "evictions", required),
         field(&R::evicted_bytes, "evicted_bytes", defaulted),
         field(&R::memory_usage_percent, "memory_usage_percent", defaulted),
         field(&R::compressions_total, "compressions_total", defaulted, usize, "compressed_entries"),
         field(&R::current_compressed_entries, "current_compressed_entries", defaulted, usize),
         field(&R::compression_ratio, "compression_ratio", defaulted),
         field(&R::compression_bytes_saved, "compression_bytes_saved", defaulted, usize)}};
    return d;
}

template <>
const RecordDesc<BackendStatsDetail>& describe<BackendStatsDetail>() {
    using R = BackendStatsDetail;
    static const RecordDesc<R> d{
        "BackendStatsDetail",
        {field(&R::total_requests, "total_requests", required),
         field(&R::successful_requests, "successful_requests", required),
         field(&R::failed_requests, "failed_requests", required), field(&R::error_rate, "error_rate", required),
         field(&R::active_connections, "active_connections", required, usize),
         field(&R::bytes_sent, "bytes_sent", required), field(&R::bytes_received, "bytes_received", required)}};
    return d;
}

template <>
const RecordDesc<BackendLatencyDetail>& describe<BackendLatencyDetail>() {
    using R = BackendLatencyDetail;
    static const RecordDesc<R> d{
        "BackendLatencyDetail",
        {field(&R::avg_ms, "avg_ms", required), field(&R::min_ms, "min_ms", required),
         field(&R::max_ms, "max_ms", required), field(&R::p50_ms, "p50_ms", required),
         field(&R::p95_ms, "p95_ms", required), field(&R::p99_ms, "p99_ms", required)}};
    return d;
}

template <>
const RecordDesc<BackendDetail>& describe<BackendDetail>() {
    using R = BackendDetail;
    static const RecordDesc<R> d{
        "BackendDetail",
        {field(&R::name, "name", required), field(&R::host, "host", required), field(&R::port, "port", required),
         field(&R::address, "address", required), field(&R::status, "status", required),
         field(&R::healthy, "healthy", required), field(&R::weight, "weight", required),
         field(&R::max_connections, "max_connections", required, usize), field(&R::tls, "tls", required),
         field(&R::stats, "stats", required), field(&R::latency, "latency", required)}};
    return d;
}

CORVANE_ANSWER_RECORD(ErrorResponse)
CORVANE_ANSWER_RECORD(PurgeResponse)
CORVANE_ANSWER_RECORD(BanListResponse)
CORVANE_ANSWER_RECORD(BackendListResponse)
CORVANE_ANSWER_RECORD(DnsDiscoveryListResponse)
CORVANE_ANSWER_RECORD(DnsRefreshResponse)
CORVANE_ANSWER_RECORD(CacheClearResponse)
CORVANE_ANSWER_RECORD(SnapshotResponse)
CORVANE_ANSWER_RECORD(LaunchProgress)
CORVANE_ANSWER_RECORD(CacheStats)
CORVANE_ANSWER_RECORD(BackendDetail)


}  // namespace corvane::cli::admin
