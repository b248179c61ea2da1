#pragma once
// Compact JSON written through a raw cursor into room made beforehand. Each
// `*_bound` is the most bytes the matching write can produce, so a caller can
// make room once per record and then write without any further checks.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace corvane::cli::json_out {

// Every byte of a text becomes at most six ("\u0000", "\ufffd").
constexpr size_t string_bound(std::string_view text) { return 2 + 6 * text.size(); }
inline constexpr size_t kUintBound = 20;

// `text` as a JSON string. Besides what JSON requires, DEL, the C1 controls
// and the bidirectional formatting characters are written as \u escapes: the
// same value, but safe to show on a terminal.
char* write_string(char* at, std::string_view text);
char* write_uint(char* at, uint64_t n);

inline char* write_raw(char* at, std::string_view text) {
    std::memcpy(at, text.data(), text.size());
    return at + text.size();
}

}  // namespace corvane::cli::json_out
