/*
 * Describes how the fields of the top answer are read from admin API JSON and written back out as
 * JSON. Each record is built on first use in a function-local static and reused for the life of
 * the process, and every field is marked required. top_urls_json writes a TopUrlsResponse through
 * its record in the pretty style.
 */
#include "commands/top/top_answer.hpp"

namespace corvane::cli {

const config::Record<UrlStats>& UrlStats::record() {
    // The order of the field calls is the key order of the JSON output. A static initialised this
    // way is built once, even with concurrent first calls.
    static const config::Record<UrlStats> r =
        answer_record<UrlStats>("UrlStats")
            .field("path", &UrlStats::path)
            .required()
            .field("requests", &UrlStats::requests)
            .required()
            .field("bytes", &UrlStats::bytes)
            .required()
            .field("hits", &UrlStats::hits)
            .required()
            .field("misses", &UrlStats::misses)
            .required()
            .field("errors", &UrlStats::errors)
            .required()
            .field("hit_ratio", &UrlStats::hit_ratio)
            .required()
            .field("avg_duration_ms", &UrlStats::avg_duration_ms)
            .required();
    return r;
}

const config::Record<TopUrlsResponse>& TopUrlsResponse::record() {
    static const config::Record<TopUrlsResponse> r =
        answer_record<TopUrlsResponse>("TopUrlsResponse")
            .field("window_secs", &TopUrlsResponse::window_secs)
            .required()
            .field("tracked_urls", &TopUrlsResponse::tracked_urls, codecs::usize)
            .required()
            .field("sort", &TopUrlsResponse::sort)
            .required()
            .field("urls", &TopUrlsResponse::urls)
            .required()
            .field("totals", &TopUrlsResponse::totals)
            .required();
    return r;
}

config::TextBlocks top_urls_json(const TopUrlsResponse& top) {
    auto blocks = config::detail::write_record_json_blocks(TopUrlsResponse::record(), &top,
                                                           config::JsonStyle::Pretty);
    // When writing fails the result is empty, so the json output of run_top is then only the final
    // line break.
    return blocks ? std::move(*blocks) : config::TextBlocks();
}

}  // namespace corvane::cli
