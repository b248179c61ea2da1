#pragma once
// Compact JSON written through a raw cursor into room made beforehand. Each
// `*_bound` is the most bytes the matching write can produce, so a caller can
// make room once per record and then write without any further checks.
#include <cstddef>
#include <string>
#include <string_view>

#include "commands/log/raw_out.hpp"
#include "util/ascii_scan.hpp"

namespace corvane::cli::json_out {

using raw_out::kUintBound;
using raw_out::write_raw;
using raw_out::write_uint;

// Every byte of a text becomes at most six ("\u0000", "\ufffd"), and the
// sixteen-byte copy may write up to sixteen bytes past the end.
constexpr size_t string_bound(std::string_view text) { return 2 + 6 * text.size() + 16; }

namespace detail {
// The rest of `write_string`, from offset `i` of `text` on.
char* write_string_rest(char* at, const std::string& text, size_t i);
}  // namespace detail

// `text` as a JSON string. Besides what JSON requires, DEL, the C1 controls
// and the bidirectional formatting characters are written as \u escapes: the
// same value, but safe to show on a terminal. Inline up to the first byte
// that needs a look: most texts of an event are short plain ASCII, copied
// in one sixteen-byte step without a call.
inline char* write_string(char* at, const std::string& text) {
    *at++ = '"';
    const size_t i = ascii::copy_run<true, '"', '\\'>(text, 0, at, ascii::readable_bytes(text));
    if (i != text.size()) at = detail::write_string_rest(at, text, i);
    *at++ = '"';
    return at;
}

}  // namespace corvane::cli::json_out
