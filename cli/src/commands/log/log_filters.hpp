#pragma once
// The filters of `log`: an event is printed only when it passes every filter
// that was given.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "commands/log/request_event.hpp"

namespace corvane::cli {

struct LogFilters {
    std::optional<std::string> request_id;  // substring of request_id
    std::optional<std::string> url;         // substring, else wildcard, of path + query
    std::optional<uint16_t> status;
    std::optional<std::string> cache;   // ASCII case-insensitive equality
    std::optional<std::string> method;  // ASCII case-insensitive equality
    std::optional<uint64_t> min_duration;
    std::optional<std::string> client_ip;  // substring
    std::optional<std::string> backend;    // equality ignoring ASCII case; no backend fails
    bool exclude_pass = false;
};

bool passes(const LogFilters& filters, const RequestEvent& event);

// The `--url` rule on an event's path and query: the pattern occurs in the
// path immediately followed by the query (no "?"), or it holds "*" and
// matches that text as a wildcard pattern.
bool url_matches(std::string_view pattern, std::string_view path,
                 const std::optional<std::string>& query);

// Wildcard match: the pieces between the stars are found in order, each at
// its first occurrence (no backtracking); the first piece is anchored at the
// start unless the pattern starts with "*", the end unless it ends with "*".
bool wildcard_match(std::string_view pattern, std::string_view text);

}  // namespace corvane::cli
