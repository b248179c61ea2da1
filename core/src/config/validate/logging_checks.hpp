#pragma once
// Step 19 of the validator: `[logging].level` as a log filter, and the
// request-log redaction patterns. A mistyped level word would be read by the
// filter as a target name and silence almost all logging, so a bare word
// that is not a level is refused before the filter is parsed.
#include "config/validate/step.hpp"

namespace corvane::config {

StepResult check_logging(const Config& config, const CheckContext& ctx);

}  // namespace corvane::config
