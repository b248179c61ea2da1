#pragma once
// The steps that derive settings after the merged document has been read.
#include <optional>

#include "util/core_error.hpp"

namespace corvane::config {

struct Config;

// Runs the steps in order; the first failure ends them.
std::optional<ConfigError> apply_post_load_steps(Config& config);

}  // namespace corvane::config
