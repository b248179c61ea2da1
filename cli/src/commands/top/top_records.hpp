#pragma once
// The answer of GET /admin/stats/top and the sort keys of `top`.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/engine/record_fwd.hpp"
#include "util/error.hpp"

namespace corvane::cli {

struct UrlStats {
    std::string path;
    uint64_t requests = 0;
    uint64_t bytes = 0;
    uint64_t hits = 0;
    uint64_t misses = 0;
    uint64_t errors = 0;
    double hit_ratio = 0.0;  // a percentage, 0 to 100
    uint64_t avg_duration_ms = 0;

    static const config::Record<UrlStats>& record();
};

struct TopUrlsResponse {
    uint64_t window_secs = 0;
    uint64_t tracked_urls = 0;
    std::string sort;
    std::vector<UrlStats> urls;
    UrlStats totals;

    static const config::Record<TopUrlsResponse>& record();
};

enum class TopSortField { Requests, Bytes, Misses, Errors, Duration };

// The word sent to the admin API and shown in the title.
std::string_view sort_word(TopSortField field);

// The sort key of a --sort text (case-insensitive; "latency" means duration),
// or the message naming the text as typed.
Result<TopSortField> parse_top_sort(std::string_view text);

}  // namespace corvane::cli
