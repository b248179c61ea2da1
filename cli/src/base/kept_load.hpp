#pragma once
// The configuration is read once per process. Start-up reads the file to find
// the admin URL; a configuration command then finishes that same reading (the
// checks, the warnings) instead of reading, substituting and parsing the file
// again.
//
//   const config::Config* cfg = read_and_keep(path);      // at start-up
//   ...
//   config::LoadResult loaded = load_once(path, true);     // by the command
#include <string>

#include "config/load/load_config.hpp"

namespace corvane::cli {

// Reads the configuration at `path` without the checks and keeps the
// outcome, failure included, for `load_once` (in place of any reading kept
// before). Returns the configuration read, or nullptr when the reading
// failed. An exception from the reading propagates and nothing is kept.
const config::Config* read_and_keep(const std::string& path);

// Lets the kept reading go (its secrets are zeroed with it).
void release_kept_load();

// Loads the configuration at `path` as `config::load_config` does, finishing
// the reading kept for exactly that path when there is one (it is handed
// over once).
config::LoadResult load_once(const std::string& path, bool validate,
                             config::Findings* findings = nullptr);

}  // namespace corvane::cli
