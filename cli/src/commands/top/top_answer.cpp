#include "commands/top/top_answer.hpp"

#include "admin_api/answer_fields.hpp"
#include "config/engine/writers.hpp"

namespace corvane::cli::admin {

template <>
inline constexpr bool is_answer_record<UrlStats> = true;

template <>
const RecordDesc<UrlStats>& describe<UrlStats>() {
    using R = UrlStats;
    static const RecordDesc<R> d{
        "UrlStats",
        {field(&R::path, "path", required), field(&R::requests, "requests", required),
         field(&R::bytes, "bytes", required), field(&R::hits, "hits", required), field(&R::misses, "misses", required),
         field(&R::errors, "errors", required), field(&R::hit_ratio, "hit_ratio", required),
         field(&R::avg_duration_ms, "avg_duration_ms", required)}};
    return d;
}

template <>
const RecordDesc<TopUrlsResponse>& describe<TopUrlsResponse>() {
    using R = TopUrlsResponse;
    static const RecordDesc<R> d{
        "TopUrlsResponse",
        {field(&R::window_secs, "window_secs", required), field(&R::tracked_urls, "tracked_urls", required, usize),
         field(&R::sort, "sort", required), field(&R::urls, "urls", required), field(&R::totals, "totals", required)}};
    return d;
}

CORVANE_ANSWER_RECORD(TopUrlsResponse)

}  // namespace corvane::cli::admin

namespace corvane::cli {

std::string top_urls_json(const TopUrlsResponse& top) { return config::write_json(admin::record_value(top)); }

}  // namespace corvane::cli
