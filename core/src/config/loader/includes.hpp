#pragma once
// Loading one configuration file into a document tree, following its
// `include` patterns depth first and merging the included trees over it.
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "config/engine/value.hpp"
#include "config/loader/config_result.hpp"

namespace corvane::config {

// The deepest accepted include level (the root file is level 0).
inline constexpr unsigned kMaxIncludeDepth = 8;

// State shared by one whole load.
struct LoadState {
    std::set<std::filesystem::path> loading_paths;   // files whose loading is in progress
    std::vector<std::filesystem::path> loaded_files;  // canonical paths, in load order
    std::vector<std::string> include_warnings;        // in the order they arose
};

// The merged document tree of the file at `path` (its includes merged over it).
ConfigResult<Value> resolve_includes(const std::filesystem::path& path, unsigned depth, LoadState& state);

// One file's text, after environment substitution, parsed into a document
// tree (JSON with its comments stripped; JSON null and unsigned integers above
// the signed range refused; a key repeated inside one JSON object refused
// with "duplicate key: `{key}`" at its second occurrence).
ConfigResult<Value> parse_config_document(const std::filesystem::path& canonical, std::string_view text);

}  // namespace corvane::config
