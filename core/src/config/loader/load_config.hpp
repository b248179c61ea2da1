#pragma once
// The single entry of the configuration code: loads a configuration file with
// everything it includes into a `Config`.
//
//   auto loaded = load_config("/etc/corvane/corvane.toml", /*validate=*/true);
//   if (!loaded) std::cerr << "Configuration error in ...: " << loaded.error().display();
//   else use(loaded->admin.address);
#include <filesystem>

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

}  // namespace corvane::config
