#pragma once
// Step 20 of the validator: the `[admin]` table and its `[admin.tls]` files.
#include "config/validate/step.hpp"

namespace corvane::config {

// Request signing, the TLS paths and files, the browser origins, the secret
// file's mode, the token's length, and exposure beyond the local host without
// a token or without TLS. Skipped when the admin API is disabled. Fills the
// record's resolved-token cell.
StepResult check_admin(const Config& config, const CheckContext& ctx);

}  // namespace corvane::config
