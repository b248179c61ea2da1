#pragma once
// Loading one configuration file into a document tree, following its
// `include` patterns depth first and merging the included trees over it.
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "config/engine/value.hpp"
#include "config/loader/config_result.hpp"
#include "config/loader/env_substitution.hpp"

namespace corvane::config {

// The deepest accepted include level (the root file is level 0).
inline constexpr unsigned kMaxIncludeDepth = 8;

// The most files one load reads, a file included several times counted each
// time: includes may fan out at every level, so depth alone does not bound
// the work.
inline constexpr size_t kMaxFileLoads = 4096;

// Bounds on the work of one load (lowered only by tests).
struct LoadLimits {
    size_t max_file_loads = kMaxFileLoads;
    size_t max_text_bytes = kMaxConfigText;  // all files, after substitution
};

// Where the lines of one loaded file lie among the positions of the document
// trees: a file's line L has the number `first_line + L`, so that the
// positions of every file of a load are distinct.
struct SourceLines {
    uint32_t first_line;
    std::filesystem::path file;  // canonical
    // Placeholders replaced in the file: positions are in its substituted
    // text and are moved back by these to the columns as written.
    std::vector<Replacement> replacements;
};

// State shared by one whole load.
struct LoadState {
    std::set<std::filesystem::path> loading_paths;    // files whose loading is in progress
    std::vector<std::filesystem::path> loaded_files;  // canonical paths, in load order
    std::vector<std::string> include_warnings;        // in the order they arose
    LoadLimits limits;
    size_t text_bytes = 0;             // text of the files loaded so far
    std::vector<SourceLines> sources;  // one per load, in load order
    uint32_t next_line = 0;            // `first_line` of the next file
};

// A position in a document tree of the load, as file, line and column
// ("{path}:{line}:{column}"); empty when unknown.
std::string written_location(const LoadState& state, Position pos);

// The merged document tree of the file at `path` (its includes merged over it).
ConfigResult<Value> resolve_includes(const std::filesystem::path& path, unsigned depth,
                                     LoadState& state);

// One file's text, after environment substitution, parsed into a document
// tree (JSON with its comments stripped; JSON null and unsigned integers above
// the signed range refused; a key repeated inside one JSON object refused
// with "duplicate key: `{key}`" at its second occurrence).
ConfigResult<Value> parse_config_document(const std::filesystem::path& canonical,
                                          std::string_view text);

}  // namespace corvane::config
