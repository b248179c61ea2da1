#pragma once
// Reading environment variables through a replaceable lookup, so that the
// configuration reading and checks can be run against a given environment.
#include <functional>
#include <optional>
#include <string>

namespace corvane {

// Looks up one environment variable; nullopt when it is unset.
using EnvLookup = std::function<std::optional<std::string>(const std::string& name)>;

// The process environment.
std::optional<std::string> process_env(const std::string& name);

}  // namespace corvane
