#pragma once
// Step 41 of the validator: the advisories, run only when every check passed.
#include "config/validate/step.hpp"

namespace corvane::config {

// Runs the collectors in their fixed order, logging each finding as a WARN
// event before the next collector runs. Never fails.
StepResult check_advisories(const Config& config, const CheckContext& ctx);

}  // namespace corvane::config
