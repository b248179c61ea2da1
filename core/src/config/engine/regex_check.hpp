#pragma once
// The one way the checks compile a configured regular expression: held to the
// engine limits and charged to the configuration's budget.
#include <optional>
#include <string_view>

#include "util/core_error.hpp"

namespace corvane::config {

// Compiles `pattern` as written with the engine's default settings (the
// result is dropped) and charges it to the configuration's budget under
// `label`. Failure: "Invalid regex in {label}: {engine's error}", or the
// budget's refusal.
std::optional<ConfigError> compile_validation_regex(std::string_view pattern,
                                                    std::string_view label);

}  // namespace corvane::config
