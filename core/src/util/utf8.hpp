#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace corvane::utf8 {

// Decodes one UTF-8 sequence at `pos`. On success stores the code point and
// returns the sequence length; on an invalid or truncated sequence returns 0.
size_t decode(std::string_view text, size_t pos, char32_t& cp);

void append(std::string& out, char32_t cp);

bool valid(std::string_view text);

// Copies `text`, replacing each maximal invalid sequence with U+FFFD.
std::string lossy(std::string_view text);

// Number of Unicode scalar values in a valid UTF-8 text.
size_t count_chars(std::string_view text);

}  // namespace corvane::utf8
