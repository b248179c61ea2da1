#pragma once
// Which configuration files set a dotted key: the file and every file its
// `include` patterns reach, read as TOML in the loader's merge order (each
// file before its fragments, patterns in order, matches sorted), each listed
// with its own value of the key, secrets redacted. Nothing is substituted or
// merged, and nothing here fails: a file that cannot be resolved, read or
// parsed contributes nothing (a JSON file is skipped with its includes).
//
//   for (const TraceEntry& e : collect_config_layers("/etc/corvane/corvane.toml",
//   "cache.max_memory"))
//       print(e.path, e.value);   // "/etc/corvane/conf.d/10-cache.toml", "\"4G\""
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::config {

struct TraceEntry {
    std::filesystem::path path;  // canonical
    std::string value;           // rendered by render_trace_value, redacted
};

std::vector<TraceEntry> collect_config_layers(const std::filesystem::path& path,
                                              std::string_view key);

// One file of the walk and, depth first, what it includes. Files deeper than
// the loader's include limit, and files already visited, are not read.
void walk_config_file(const std::filesystem::path& path, std::string_view key, unsigned depth,
                      std::set<std::filesystem::path>& visited, std::vector<TraceEntry>& entries);

}  // namespace corvane::config
