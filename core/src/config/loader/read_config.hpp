#pragma once
// Reading a configuration file with everything it includes into a `Config`,
// without the checks (`config/load/load_config.hpp` adds them).
//
//   auto read = read_config_unchecked("/etc/corvane/corvane.toml");
//   if (read) raise_include_warnings(*read);
#include <filesystem>
#include <string>
#include <vector>

#include "config/loader/config_result.hpp"
#include "config/types/config.hpp"
#include "util/core_error.hpp"

namespace corvane::config {

using LoadResult = Result<Config, LoadError>;

// A configuration read without the checks: included files, substitution,
// parsing, merging and the settings derived after parsing, with the warnings
// of include resolution not yet raised. The user's files are only read.
struct UncheckedConfig {
    Config config;
    std::vector<std::string> include_warnings;
};
using UncheckedLoadResult = Result<UncheckedConfig, LoadError>;

UncheckedLoadResult read_config_unchecked(const std::filesystem::path& path);

// Logs the warnings of include resolution as events (once the load is known
// to succeed).
void raise_include_warnings(const UncheckedConfig& unchecked);

}  // namespace corvane::config
