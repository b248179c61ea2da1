#pragma once
// The log filter syntax the proxy hands `[logging].level` to: directives
// separated by commas, each target[span{fields}]=level with every part
// optional; a bare word is a level when it names one, else a target. A level
// is off, error, warn, info, debug or trace (ASCII case ignored) or a number
// 0-5. Field filters are name or name=value, the value a regular expression.
//
//   if (auto error = log_filter_error("info,muxwell=warn")) ...   // none: accepted
#include <optional>
#include <string>
#include <string_view>

namespace corvane::config {

// Whether `word` is a level of the filter syntax (a name or a number 0-5).
bool is_log_level(std::string_view word);

// Whether `word` is one of the six level names, ASCII case ignored.
bool is_log_level_name(std::string_view word);

// None when `filter` reads as a filter; otherwise the parser's error text:
// "invalid filter directive", "invalid filter directive: {reason}",
// "invalid field filter: {reason}" or "error parsing level filter: ...".
std::optional<std::string> log_filter_error(std::string_view filter);

}  // namespace corvane::config
