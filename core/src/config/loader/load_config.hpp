#pragma once
// The single entry of the configuration code: loads a configuration file with
// everything it includes into a `Config`.
//
//   auto loaded = load_config("/etc/corvane/corvane.toml", /*validate=*/true);
//   if (!loaded) std::cerr << "Configuration error in ...: " << loaded.error().display();
//   else use(loaded->admin.address);
#include <filesystem>
#include <string>
#include <vector>

#include "config/types/config.hpp"
#include "config/loader/config_result.hpp"
#include "util/core_error.hpp"

namespace corvane::config {

using LoadResult = Result<Config, LoadError>;

// Reads, substitutes, parses and merges the file and its includes, reads the
// merged document into `Config`, runs the steps that derive settings after
// parsing and, when `validate` is set, the configuration checks. The user's
// files are only read. The warnings of include resolution are logged as
// events when the load succeeds.
LoadResult load_config(const std::filesystem::path& path, bool validate);

// `load_config` in two steps, for a caller that reads the file before it
// knows whether the checks will run: the configuration read (included files,
// substitution, parsing, merging, the derived settings) with the warnings of
// include resolution not yet raised; then the checks when `validate` is set,
// and the warnings raised when they pass.
struct UncheckedConfig {
    Config config;
    std::vector<std::string> include_warnings;
};
using UncheckedLoadResult = Result<UncheckedConfig, LoadError>;

UncheckedLoadResult read_config_unchecked(const std::filesystem::path& path);
LoadResult finish_load(UncheckedConfig unchecked, bool validate);

}  // namespace corvane::config
