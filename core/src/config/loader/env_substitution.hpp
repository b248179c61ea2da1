#pragma once
// Replaces the "${NAME}" placeholders of a configuration text (outside
// comments) with the values of environment variables, keeping each value
// inside the string it lands in.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "config/loader/config_result.hpp"
#include "config/loader/text_scan.hpp"

namespace corvane::config {

// Looks up one environment variable; nullopt when it is unset.
using EnvLookup = std::function<std::optional<std::string>(const std::string& name)>;

// The process environment.
std::optional<std::string> process_env(const std::string& name);

// The substituted text, or `Parse` (a value with control characters, or one
// that would end a TOML literal string) or `EnvVarNotFound` (every unset name,
// in order of occurrence).
ConfigResult<std::string> substitute_env_vars(std::string_view text, TextKind kind,
                                              const EnvLookup& lookup = process_env);

}  // namespace corvane::config
