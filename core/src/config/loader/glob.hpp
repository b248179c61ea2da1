#pragma once
// File-name glob patterns for `include`: `?` (one character), `*` (any run of
// characters within one path component), `[abc]`, `[a-z]`, `[!abc]` (one
// character of a class) and `**` as a whole component (any number of
// directories). Matching is case-sensitive and wildcards also match names
// that begin with a dot.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::config {

// Appends every existing path that `pattern` (an absolute path pattern)
// matches to `out`, in no particular order. Directories that cannot be listed
// are skipped. Returns the reason when the pattern is not a valid glob.
std::optional<std::string> expand_glob(std::string_view pattern,
                                       std::vector<std::filesystem::path>& out);

// Whether one file name matches one component pattern; nullopt when the
// pattern is not valid.
std::optional<bool> glob_match_name(std::string_view pattern, std::string_view name);

}  // namespace corvane::config
