#pragma once
// Steps 16 and 17 of the validator: the `[rate_limit]` table and the
// `[[acls]]` lists. Both stop at their first problem.
#include "config/validate/step.hpp"

namespace corvane::config {

// Step 16: skipped when the table is absent or disabled. Positive limits,
// windows of at least one second, each rule's `path_regex` compiles and each
// rule has a path prefix, path pattern or method to match.
StepResult check_rate_limits(const Config& config, const CheckContext& ctx);

// Step 17: per entry in order: a new name, not empty, at least one range.
StepResult check_acls(const Config& config, const CheckContext& ctx);

}  // namespace corvane::config
