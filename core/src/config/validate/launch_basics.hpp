#pragma once
// Step 23 of the validator: `[launch]` and its `[launch.warming]` pace.
#include "config/validate/step.hpp"

namespace corvane::config {

// The success ratio (a share from 0.0 to 1.0) and the default host always;
// the warming rate and concurrency only when launch mode is enabled.
StepResult check_launch(const Config& config, const CheckContext& ctx);

}  // namespace corvane::config
