#pragma once
// Compact JSON written through a raw cursor into room made beforehand. Each
// `*_bound` is the most bytes the matching write can produce, so a caller can
// make room once per record and then write without any further checks.
#include <cstddef>
#include <string_view>

#include "commands/log/raw_out.hpp"

namespace corvane::cli::json_out {

using raw_out::kUintBound;
using raw_out::write_raw;
using raw_out::write_uint;

// Every byte of a text becomes at most six ("\u0000", "\ufffd"), and the
// sixteen-byte copy may write up to sixteen bytes past the end.
constexpr size_t string_bound(std::string_view text) { return 2 + 6 * text.size() + 16; }

// `text` as a JSON string. Besides what JSON requires, DEL, the C1 controls
// and the bidirectional formatting characters are written as \u escapes: the
// same value, but safe to show on a terminal.
char* write_string(char* at, std::string_view text);

}  // namespace corvane::cli::json_out
