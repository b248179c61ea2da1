#pragma once
// Steps 6 and 7 of the validator: the `[ttl]` default against its maximum,
// and the jitter of `[ttl]` and of every site's own TTL table.
#include "config/validate/step.hpp"

namespace corvane::config {

// Step 6: `[ttl].default` not longer than `[ttl].max` (to the nanosecond).
StepResult check_ttl_range(const Config& config, const CheckContext& ctx);

// Step 7: each `max_jitter` a number in [0.0, 0.5]; a site's table is named
// by its position among all `[[sites]]` entries.
StepResult check_ttl_jitter(const Config& config, const CheckContext& ctx);

}  // namespace corvane::config
