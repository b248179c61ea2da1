#pragma once
// Step 1 of the validator: the `[[server.listeners]]` list.
#include "config/validate/step.hpp"

namespace corvane::config {

// At least one listener, unique socket addresses, a PROXY protocol trust list
// for `required`, a `[tls]` table for TLS listeners; warns that `enable_h2c`
// is ignored on a TLS listener.
StepResult check_listeners(const Config& config, const CheckContext& ctx);

}  // namespace corvane::config
