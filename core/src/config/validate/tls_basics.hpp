#pragma once
// Step 2 of the validator: the `[tls]` table, when present.
#include "config/validate/step.hpp"

namespace corvane::config {

// Non-empty certificate and key paths (a missing file only warns), a custom
// cipher list this build can serve, and a host for every SNI certificate.
StepResult check_tls_basics(const Config& config, const CheckContext& ctx);

}  // namespace corvane::config
