#pragma once
// The regular-expression engine's limits for configured patterns. RE2 bounds
// a pattern's whole footprint with one memory budget; it is the compiled
// program's 10 MiB plus the lazy matching cache's 2 MiB. RE2 allows deeper
// group nesting than the 250 levels held here, so the nesting is measured on
// the pattern text before RE2 sees it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvane::config {

inline constexpr int64_t kRegexProgramBytes = 10 * 1024 * 1024;
inline constexpr int64_t kRegexMatchCacheBytes = 2 * 1024 * 1024;
inline constexpr int64_t kRegexMemoryBudget = kRegexProgramBytes + kRegexMatchCacheBytes;
inline constexpr size_t kRegexMaxNesting = 250;

// The deepest group nesting of `pattern`: parentheses outside character
// classes, escapes and \Q...\E literals.
size_t regex_group_depth(std::string_view pattern);

// The error text for a pattern nested deeper than `kRegexMaxNesting`, or
// nothing.
std::optional<std::string> regex_nesting_error(std::string_view pattern);

}  // namespace corvane::config
