#pragma once
// Step 24 of the validator: the page launch mode serves while a site warms.
#include "config/validate/step.hpp"

namespace corvane::config {

// With launch mode on: a page source the proxy can resolve, a status code
// that allows a body, header values that can be sent, no page setting left
// in `[launch.response]` (where `[launch.maintenance]` shadows it), and
// custom headers with valid names and values that the proxy does not manage
// itself.
StepResult check_launch_maintenance(const Config& config, const CheckContext& ctx);

}  // namespace corvane::config
