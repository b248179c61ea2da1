#pragma once
// Shared steps of the `config.*` front ends: loading the configuration file
// for them, and ending the process with a status after a printed failure.
#include <optional>
#include <string>
#include <variant>

#include "config/types/config.hpp"

namespace corvane::cli {

// The loaded configuration, or the display text of the error that stopped
// the load (as "Configuration error in {}: {}" shows it).
std::variant<config::Config, std::string> load_configuration(const std::string& path, bool validate);

// The file the `--config` value names (else the first standard path that
// exists), loaded with the configuration checks. No file, or a failed load,
// is printed on standard error and ends the process with status 1.
struct LoadedConfiguration {
    std::string path;
    config::Config config;
};
LoadedConfiguration load_checked_or_exit(const std::optional<std::string>& config_arg);

// Flushes both output streams and ends the process with `status`.
[[noreturn]] void end_process(int status);

}  // namespace corvane::cli
