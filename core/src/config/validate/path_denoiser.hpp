#pragma once
// Step 25 of the validator: `[path_denoiser]`.
#include "config/validate/step.hpp"

namespace corvane::config {

// With the path denoiser on: both probe rates are fractions from 0.0 to 1.0,
// and the action is one the proxy implements (not "rate_limit").
StepResult check_path_denoiser(const Config& config, const CheckContext& ctx);

}  // namespace corvane::config
