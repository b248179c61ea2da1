// The declarations of the admin API answer records: one per record, in
// declaration order, with each key's presence and, for counts, their "usize"
// integer name.
#include "admin_api/records.hpp"

#include "admin_api/answer_reader.hpp"
#include "admin_api/backend_list.hpp"

namespace corvane::cli::admin {

// Only "error" must be present; "code" is defaulted, so an array form may stop after the message.
const config::Record<ErrorResponse>& ErrorResponse::record() {
    // Each record is built once, on the first call, as a function-local static, and later calls
    // return the same object. Field order here is the array position and the order answer_json
    // writes.
    static const config::Record<ErrorResponse> r = answer_record<ErrorResponse>("ErrorResponse")
                                                       .field("error", &ErrorResponse::error)
                                                       .required()
                                                       .field("code", &ErrorResponse::code)
                                                       .defaulted();
    return r;
}

// "purged" carries the usize codec, so a negative or fractional count is refused with "expected
// usize". The three strings after it are defaulted, so {"purged": 3} alone reads.
const config::Record<PurgeResponse>& PurgeResponse::record() {
    static const config::Record<PurgeResponse> r =
        answer_record<PurgeResponse>("PurgeResponse")
            .field("purged", &PurgeResponse::purged, codecs::usize)
            .required()
            .field("mode", &PurgeResponse::mode)
            .defaulted()
            .field("message", &PurgeResponse::message)
            .defaulted()
            .field("warning", &PurgeResponse::warning)
            .defaulted();
    return r;
}

// All six fields are required, so an array form of a ban needs six elements. age_secs has no
// codec, so its messages name its own integer type rather than usize.
const config::Record<BanEntry>& BanEntry::record() {
    static const config::Record<BanEntry> r =
        answer_record<BanEntry>("BanEntry")
            .field("ban_type", &BanEntry::ban_type)
            .required()
            .field("pattern", &BanEntry::pattern)
            .required()
            .field("affected", &BanEntry::affected, codecs::usize)
            .required()
            .field("created_at", &BanEntry::created_at)
            .required()
            .field("age_secs", &BanEntry::age_secs)
            .required()
            .field("active", &BanEntry::active)
            .required();
    return r;
}

// "bans" must be a sequence; an object there fails with "invalid type: map, expected a sequence".
// Keys are matched exactly, so "Total" does not fill "total".
const config::Record<BanListResponse>& BanListResponse::record() {
    static const config::Record<BanListResponse> r =
        answer_record<BanListResponse>("BanListResponse")
            .field("total", &BanListResponse::total, codecs::usize)
            .required()
            .field("active", &BanListResponse::active, codecs::usize)
            .required()
            .field("bans", &BanListResponse::bans)
            .required();
    return r;
}

// A row of the backend list. Every field is required, and only active_connections is read as
// usize.
const config::Record<BackendSummary>& BackendSummary::record() {
    static const config::Record<BackendSummary> r =
        answer_record<BackendSummary>("BackendSummary")
            .field("name", &BackendSummary::name)
            .required()
            .field("host", &BackendSummary::host)
            .required()
            .field("port", &BackendSummary::port)
            .required()
            .field("status", &BackendSummary::status)
            .required()
            .field("healthy", &BackendSummary::healthy)
            .required()
            .field("total_requests", &BackendSummary::total_requests)
            .required()
            .field("total_errors", &BackendSummary::total_errors)
            .required()
            .field("active_connections", &BackendSummary::active_connections, codecs::usize)
            .required()
            .field("avg_response_ms", &BackendSummary::avg_response_ms)
            .required();
    return r;
}

// Explicit instantiation of the backend list with this summary, which emits
// BackendList<BackendSummary>::record from backend_list.hpp in this file.
template struct BackendList<BackendSummary>;

// No field is marked required or defaulted, so an empty object reads with every count left at
// zero.
const config::Record<DnsBackendStats>& DnsBackendStats::record() {
    static const config::Record<DnsBackendStats> r =
        answer_record<DnsBackendStats>("DnsBackendStats")
            .field("attempts", &DnsBackendStats::attempts)
            .field("successes", &DnsBackendStats::successes)
            .field("failures", &DnsBackendStats::failures)
            .field("changes", &DnsBackendStats::changes)
            .field("current_addresses", &DnsBackendStats::current_addresses, codecs::usize);
    return r;
}

// Declaration order fixes the array form: backend_name, hostname, port, method, addresses,
// primary, from_cache, stats. port, addresses and from_cache carry no presence mark and may be
// missing from an object. port is checked against the u16 range, so 70000 is refused and null is
// refused as well.
const config::Record<DnsBackendEntry>& DnsBackendEntry::record() {
    static const config::Record<DnsBackendEntry> r =
        answer_record<DnsBackendEntry>("DnsBackendEntry")
            .field("backend_name", &DnsBackendEntry::backend_name)
            .required()
            .field("hostname", &DnsBackendEntry::hostname)
            .required()
            .field("port", &DnsBackendEntry::port)
            .field("method", &DnsBackendEntry::method)
            .required()
            .field("addresses", &DnsBackendEntry::addresses)
            .field("primary", &DnsBackendEntry::primary)
            .defaulted()
            .field("from_cache", &DnsBackendEntry::from_cache)
            .field("stats", &DnsBackendEntry::stats)
            .defaulted();
    return r;
}

// Both keys are required; each element of backends is read through DnsBackendEntry's own record,
// and object and array elements may be mixed in one list.
const config::Record<DnsDiscoveryListResponse>& DnsDiscoveryListResponse::record() {
    static const config::Record<DnsDiscoveryListResponse> r =
        answer_record<DnsDiscoveryListResponse>("DnsDiscoveryListResponse")
            .field("count", &DnsDiscoveryListResponse::count, codecs::usize)
            .required()
            .field("backends", &DnsDiscoveryListResponse::backends)
            .required();
    return r;
}

// success is required, addresses has no presence mark and error is defaulted, so a failed refresh
// may send only success and error.
const config::Record<DnsRefreshResponse>& DnsRefreshResponse::record() {
    static const config::Record<DnsRefreshResponse> r =
        answer_record<DnsRefreshResponse>("DnsRefreshResponse")
            .field("success", &DnsRefreshResponse::success)
            .required()
            .field("addresses", &DnsRefreshResponse::addresses)
            .field("error", &DnsRefreshResponse::error)
            .defaulted();
    return r;
}

// There are three required fields and no defaulted ones, so the array form is exactly three
// elements. [true, 10, 2048] reads; [true, 10] is refused for length, and a fourth element is
// refused as trailing characters.
const config::Record<CacheClearResponse>& CacheClearResponse::record() {
    static const config::Record<CacheClearResponse> r =
        answer_record<CacheClearResponse>("CacheClearResponse")
            .field("cleared", &CacheClearResponse::cleared)
            .required()
            .field("entries_removed", &CacheClearResponse::entries_removed, codecs::usize)
            .required()
            .field("bytes_freed", &CacheClearResponse::bytes_freed, codecs::usize)
            .required();
    return r;
}

const config::Record<SnapshotResponse>& SnapshotResponse::record() {
    // Only success is required, so {"success": false, "error": "disk full"} reads and leaves path,
    // counts, sizes and compressed empty. entry_count is an optional field, so its usize codec is
    // wrapped in codecs::optional.
    static const config::Record<SnapshotResponse> r =
        answer_record<SnapshotResponse>("SnapshotResponse")
            .field("success", &SnapshotResponse::success)
            .required()
            .field("path", &SnapshotResponse::path)
            .defaulted()
            .field("entry_count", &SnapshotResponse::entry_count, codecs::optional(codecs::usize))
            .defaulted()
            .field("file_size", &SnapshotResponse::file_size)
            .defaulted()
            .field("duration_ms", &SnapshotResponse::duration_ms)
            .defaulted()
            .field("compressed", &SnapshotResponse::compressed)
            .defaulted()
            .field("error", &SnapshotResponse::error)
            .defaulted();
    return r;
}

// percent is a floating field without a codec, so an integer such as 50 is read as 50.0, while the
// three counts refuse fractions.
const config::Record<LaunchProgress>& LaunchProgress::record() {
    static const config::Record<LaunchProgress> r =
        answer_record<LaunchProgress>("LaunchProgress")
            .field("total", &LaunchProgress::total, codecs::usize)
            .required()
            .field("completed", &LaunchProgress::completed, codecs::usize)
            .required()
            .field("failed", &LaunchProgress::failed, codecs::usize)
            .required()
            .field("percent", &LaunchProgress::percent)
            .required();
    return r;
}

// The four required fields come first, so an array of four values reads and the remaining six may
// be absent; a shorter array's message still counts all ten.
const config::Record<CacheStats>& CacheStats::record() {
    // compressions_total also reads the key "compressed_entries"; an answer carrying both is
    // refused as a duplicate field at the second one.
    static const config::Record<CacheStats> r =
        answer_record<CacheStats>("CacheStats")
            .field("entries", &CacheStats::entries, codecs::usize)
            .required()
            .field("memory_used", &CacheStats::memory_used, codecs::usize)
            .required()
            .field("max_memory", &CacheStats::max_memory, codecs::usize)
            .required()
            .field("evictions", &CacheStats::evictions)
            .required()
            .field("evicted_bytes", &CacheStats::evicted_bytes)
            .field("memory_usage_percent", &CacheStats::memory_usage_percent)
            .field("compressions_total", &CacheStats::compressions_total, codecs::usize)
            .alias("compressed_entries")
            .field("current_compressed_entries", &CacheStats::current_compressed_entries,
                   codecs::usize)
            .field("compression_ratio", &CacheStats::compression_ratio)
            .field("compression_bytes_saved", &CacheStats::compression_bytes_saved, codecs::usize);
    return r;
}

// Per-backend counters for the detail answer. All seven are required, and only active_connections
// uses the usize codec.
const config::Record<BackendStatsDetail>& BackendStatsDetail::record() {
    static const config::Record<BackendStatsDetail> r =
        answer_record<BackendStatsDetail>("BackendStatsDetail")
            .field("total_requests", &BackendStatsDetail::total_requests)
            .required()
            .field("successful_requests", &BackendStatsDetail::successful_requests)
            .required()
            .field("failed_requests", &BackendStatsDetail::failed_requests)
            .required()
            .field("error_rate", &BackendStatsDetail::error_rate)
            .required()
            .field("active_connections", &BackendStatsDetail::active_connections, codecs::usize)
            .required()
            .field("bytes_sent", &BackendStatsDetail::bytes_sent)
            .required()
            .field("bytes_received", &BackendStatsDetail::bytes_received)
            .required();
    return r;
}

// Six latency figures, each required, none with a codec.
const config::Record<BackendLatencyDetail>& BackendLatencyDetail::record() {
    static const config::Record<BackendLatencyDetail> r =
        answer_record<BackendLatencyDetail>("BackendLatencyDetail")
            .field("avg_ms", &BackendLatencyDetail::avg_ms)
            .required()
            .field("min_ms", &BackendLatencyDetail::min_ms)
            .required()
            .field("max_ms", &BackendLatencyDetail::max_ms)
            .required()
            .field("p50_ms", &BackendLatencyDetail::p50_ms)
            .required()
            .field("p95_ms", &BackendLatencyDetail::p95_ms)
            .required()
            .field("p99_ms", &BackendLatencyDetail::p99_ms)
            .required();
    return r;
}

// All eleven fields are required. weight has no codec, so its own unsigned type refuses -1 with
// "expected u32", while max_connections is read as usize.
const config::Record<BackendDetail>& BackendDetail::record() {
    static const config::Record<BackendDetail> r =
        answer_record<BackendDetail>("BackendDetail")
            .field("name", &BackendDetail::name)
            .required()
            .field("host", &BackendDetail::host)
            .required()
            .field("port", &BackendDetail::port)
            .required()
            .field("address", &BackendDetail::address)
            .required()
            .field("status", &BackendDetail::status)
            .required()
            .field("healthy", &BackendDetail::healthy)
            .required()
            .field("weight", &BackendDetail::weight)
            .required()
            .field("max_connections", &BackendDetail::max_connections, codecs::usize)
            .required()
            .field("tls", &BackendDetail::tls)
            .required()
            .field("stats", &BackendDetail::stats)
            .required()
            .field("latency", &BackendDetail::latency)
            .required();
    return r;
}

}  // namespace corvane::cli::admin
