#pragma once
// Suggestions for mistyped names on the command line: the known name that a
// typed one most likely meant.
#include <optional>
#include <span>
#include <string_view>

namespace corvane::cli {

// The number of single-character insertions, deletions, substitutions and
// swaps of two neighbours that turn `a` into `b` (bytes).
size_t edit_distance(std::string_view a, std::string_view b);

// The candidate closest to `typed` when it is close enough to be a likely
// typo: at most one edit per three characters typed (at least one), or
// `typed` (three characters or more) being the start of it. Ties go to the
// earlier candidate; none when nothing is close.
std::optional<std::string_view> closest_name(std::string_view typed,
                                             std::span<const std::string_view> candidates);

}  // namespace corvane::cli
