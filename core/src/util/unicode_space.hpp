#pragma once
#include <string_view>

namespace corvane {

// True for the characters with the Unicode White_Space property.
bool is_unicode_whitespace(char32_t cp);

// `text` without leading and trailing Unicode white space. Bytes that are not
// valid UTF-8 count as text, never as space.
std::string_view trim_unicode_whitespace(std::string_view text);

// True when `text` holds at least one white-space character anywhere. Bytes
// that are not valid UTF-8 count as text, never as space.
bool contains_unicode_whitespace(std::string_view text);

}  // namespace corvane
