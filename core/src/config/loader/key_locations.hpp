#pragma once
// Points an "unknown field" error about the merged document back to the lines
// of the user's files that set the key.
#include <filesystem>
#include <string>
#include <vector>

namespace corvane::config {

// `message` followed by "\n  --> file:line" (and "\n  (also at: ...)" for
// further places) for every line of `files` that sets the key named after
// "unknown field `"; `message` unchanged when none does. Files that cannot be
// read are skipped.
std::string add_unknown_key_locations(const std::string& message,
                                      const std::vector<std::filesystem::path>& files);

}  // namespace corvane::config
