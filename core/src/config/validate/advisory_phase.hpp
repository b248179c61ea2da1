#pragma once
// Step 41 of the validator: the advisories, run only when every check passed.
#include "config/validate/finding.hpp"
#include "config/validate/step.hpp"

namespace corvane::config {

// The findings of the collectors, in their fixed order (the environment read
// through `ctx`).
Findings collect_advisories(const Config& config, const CheckContext& ctx);

// Logs each finding of `collect_advisories` as a WARN event, in order, and
// hands them to `ctx.findings` when it is set. Never fails.
StepResult check_advisories(const Config& config, const CheckContext& ctx);

}  // namespace corvane::config
