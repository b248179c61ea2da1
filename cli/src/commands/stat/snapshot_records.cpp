// How the four statistics answers are read: their keys in declaration order
// with their presences.
#include "admin_api/answer_reader.hpp"
#include "admin_api/backend_list.hpp"
#include "commands/stat/snapshot.hpp"

namespace corvane::cli::stat {

const config::Record<CacheStats>& CacheStats::record() {
    static const config::Record<CacheStats> r = answer_record<CacheStats>("CacheStats")
                                                    .field("entries", &CacheStats::entries)
                                                    .required()
                                                    .field("memory_used", &CacheStats::memory_used)
                                                    .required()
                                                    .alias("bytes")
                                                    .field("max_memory", &CacheStats::max_memory)
                                                    .required()
                                                    .alias("max_bytes")
                                                    .field("hits", &CacheStats::hits)
                                                    .required()
                                                    .field("misses", &CacheStats::misses)
                                                    .required()
                                                    .field("passes", &CacheStats::passes)
                                                    .field("evictions", &CacheStats::evictions)
                                                    .required()
                                                    .field("hit_ratio", &CacheStats::hit_ratio)
                                                    .required();
    return r;
}

const config::Record<LatencyStats>& LatencyStats::record() {
    static const config::Record<LatencyStats> r = answer_record<LatencyStats>("LatencyStats")
                                                      .field("count", &LatencyStats::count)
                                                      .required()
                                                      .field("avg_ms", &LatencyStats::avg_ms)
                                                      .required()
                                                      .field("p50_ms", &LatencyStats::p50_ms)
                                                      .required()
                                                      .field("p95_ms", &LatencyStats::p95_ms)
                                                      .required()
                                                      .field("p99_ms", &LatencyStats::p99_ms)
                                                      .required();
    return r;
}

const config::Record<LatencyResponse>& LatencyResponse::record() {
    static const config::Record<LatencyResponse> r =
        answer_record<LatencyResponse>("LatencyResponse")
            .field("latency", &LatencyResponse::latency)
            .required();
    return r;
}

const config::Record<ErrorStats>& ErrorStats::record() {
    static const config::Record<ErrorStats> r =
        answer_record<ErrorStats>("ErrorStats")
            .field("total_requests", &ErrorStats::total_requests)
            .required()
            .field("total_errors", &ErrorStats::total_errors)
            .required()
            .field("error_rate", &ErrorStats::error_rate)
            .required();
    return r;
}

const config::Record<BackendSummary>& BackendSummary::record() {
    static const config::Record<BackendSummary> r =
        answer_record<BackendSummary>("BackendSummary")
            .field("name", &BackendSummary::name)
            .required()
            .field("status", &BackendSummary::status)
            .required()
            .field("healthy", &BackendSummary::healthy)
            .required()
            .field("total_requests", &BackendSummary::total_requests)
            .required()
            .field("total_errors", &BackendSummary::total_errors)
            .required()
            .field("avg_response_ms", &BackendSummary::avg_response_ms)
            .required();
    return r;
}

}  // namespace corvane::cli::stat

template struct corvane::cli::admin::BackendList<corvane::cli::stat::BackendSummary>;
