#pragma once
// Step 28 of the validator: whether the reflect state file can be written.
#include "config/validate/step.hpp"

namespace corvane::config {

// With reflect on and persisted: warns once when `[cache.reflect].state_file`
// is a directory, or when the nearest existing directory above it cannot be
// inspected, is not a directory, or does not let this process create the
// file. Never fails.
StepResult check_reflect_state_dir(const Config& config, const CheckContext& ctx);

}  // namespace corvane::config
