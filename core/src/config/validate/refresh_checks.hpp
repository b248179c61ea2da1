#pragma once
// Step 27 of the validator: an enabled `[refresh]` that could never run.
#include "config/validate/step.hpp"

namespace corvane::config {

// Refuses zero workers, a per-backend cap of zero, and a back-off
// multiplier that is not a finite number of at least 1.0.
StepResult check_refresh(const Config& config, const CheckContext& ctx);

}  // namespace corvane::config
