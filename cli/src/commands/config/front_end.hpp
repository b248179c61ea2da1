#pragma once
// Shared steps of the `config.*` front ends: loading the configuration file
// for them, and ending the process with a status after a printed failure.
//
// A front end does its work inside `with_configuration` and ends the process
// only after it returned: the loaded configuration is released there (its
// secrets zeroed) on every path, so no exit skips the release.
#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "config/types/config.hpp"
#include "config/validate/finding.hpp"

namespace corvane::cli {

// The loaded configuration, or the display text of the error that stopped
// the load (as "Configuration error in {}: {}" shows it). A reading of
// `path` kept from start-up is finished rather than read again. `findings`,
// when set, receives the advisory findings of the checks.
std::variant<config::Config, std::string> load_configuration(const std::string& path, bool validate,
                                                             config::Findings* findings = nullptr);

// Finds the configuration file (`--config`, else the standard places), loads
// it and hands its path and the configuration to `use`; returns the status `use` returns, once the
// configuration is released. A file not found or a failed load writes its
// message to standard error and returns 1 without calling `use`. `findings`
// as for `load_configuration`.
int with_configuration(
    const std::optional<std::string>& config_arg, bool validate,
    const std::function<int(const std::string& path, const config::Config&)>& use,
    config::Findings* findings = nullptr);

// Flushes both output streams and ends the process with `status`.
[[noreturn]] void end_process(int status);

}  // namespace corvane::cli
