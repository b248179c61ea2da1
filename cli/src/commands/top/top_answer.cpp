#include "commands/top/top_answer.hpp"

#include "commands/admin/answer_fields.hpp"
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
        {field(&R::window_secs, "window_secs", required), field(&R::tracked_urls, "tracked_urls", required, "usize"),
         field(&R::sort, "sort", required), field(&R::urls, "urls", required), field(&R::totals, "totals", required)}};
    return d;
}

CORVANE_ANSWER_RECORD(TopUrlsResponse)

}  // namespace corvane::cli::admin

namespace corvane::cli {

namespace {

config::Value url_stats_json(const UrlStats& u) {
    config::Value v = config::Value::table();
    v.set("path", config::Value(u.path));
    v.set("requests", config::Value(u.requests));
    v.set("bytes", config::Value(u.bytes));
    v.set("hits", config::Value(u.hits));
    v.set("misses", config::Value(u.misses));
    v.set("errors", config::Value(u.errors));
    v.set("hit_ratio", config::Value(u.hit_ratio));
    v.set("avg_duration_ms", config::Value(u.avg_duration_ms));
    return v;
}

}  // namespace

std::string top_urls_json(const TopUrlsResponse& top) {
    config::Value v = config::Value::table();
    v.set("window_secs", config::Value(top.window_secs));
    v.set("tracked_urls", config::Value(top.tracked_urls));
    v.set("sort", config::Value(top.sort));
    config::Value urls = config::Value::array();
    for (const auto& u : top.urls) urls.push(url_stats_json(u));
    v.set("urls", std::move(urls));
    v.set("totals", url_stats_json(top.totals));
    return config::write_json(v);
}

}  // namespace corvane::cli
