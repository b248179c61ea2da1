#pragma once
// Step 26 of the validator: the deprecated `[server.timeouts].idle_keepalive`.
#include "config/validate/step.hpp"

namespace corvane::config {

// Warns, with the value as `current`, when `idle_keepalive` is changed from
// its 60 s default and `max_connection_age`, its new name, is unset.
StepResult check_deprecated_timeouts(const Config& config, const CheckContext& ctx);

}  // namespace corvane::config
