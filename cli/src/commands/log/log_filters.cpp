#include "commands/log/log_filters.hpp"

#include "util/ascii_case.hpp"

namespace corvane::cli {

namespace {

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

}  // namespace

bool wildcard_match(std::string_view pattern, std::string_view text) {
    size_t pos = 0;
    size_t piece_start = 0;
    for (size_t index = 0;; ++index) {
        const size_t star = pattern.find('*', piece_start);
        const std::string_view piece =
            pattern.substr(piece_start, star == std::string_view::npos ? std::string_view::npos
                                                                       : star - piece_start);
        if (!piece.empty()) {
            const size_t at = text.find(piece, pos);
            if (at == std::string_view::npos) return false;
            if (index == 0 && at != pos) return false;
            pos = at + piece.size();
        }
        if (star == std::string_view::npos) break;
        piece_start = star + 1;
    }
    return pattern.ends_with('*') || pos == text.size();
}

bool url_matches(std::string_view pattern, std::string_view path,
                 const std::optional<std::string>& query) {
    std::string_view text = path;
    if (query) {
        // Joined in a buffer each thread keeps: this runs for every event of a busy stream.
        thread_local std::string joined;
        joined.assign(path).append(*query);
        text = joined;
    }
    if (contains(text, pattern)) return true;
    return contains(pattern, "*") && wildcard_match(pattern, text);
}

bool passes(const LogFilters& f, const RequestEvent& e) {
    if (f.request_id && !contains(e.request_id, *f.request_id)) return false;
    if (f.url && !url_matches(*f.url, e.path, e.query)) return false;
    if (f.status && e.status != *f.status) return false;
    if (f.cache && !ascii::equal_ignoring_case(e.cache_status, *f.cache)) return false;
    if (f.method && !ascii::equal_ignoring_case(e.method, *f.method)) return false;
    if (f.min_duration && e.duration_ms < *f.min_duration) return false;
    if (f.client_ip && !contains(e.client_ip, *f.client_ip)) return false;
    if (f.backend && !(e.backend && ascii::equal_ignoring_case(*e.backend, *f.backend)))
        return false;
    if (f.exclude_pass && ascii::equal_ignoring_case(e.cache_status, "pass")) return false;
    return true;
}

}  // namespace corvane::cli
