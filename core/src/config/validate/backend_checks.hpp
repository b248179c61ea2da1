#pragma once
// The checks of one backend entry, the warning about a backend that skips
// TLS verification, and step 3 of the validator (the top-level
// `[[backends]]`). One entry is judged on its own so the per-site run can
// reuse the same checks; uniqueness and labels are the callers'.
#include <string>
#include <string_view>
#include <vector>

#include "config/validate/finding.hpp"
#include "config/validate/step.hpp"
#include "util/env_lookup.hpp"

namespace corvane::config {

struct BackendConfig;

// The escape hatch for insecure backend TLS: `CORVANE_ALLOW_INSECURE_TLS`
// counts as set only when its value is exactly "1".
bool insecure_tls_escape_hatch(const EnvLookup& env);

// Every problem of `backend`, in a fixed order (name, host, port, health
// path, client certificate pair, unacknowledged insecure TLS); empty when
// the entry is acceptable. `escape_hatch` allows insecure TLS without the
// entry's own acknowledgement.
std::vector<std::string> validate_backends(const BackendConfig& backend, bool escape_hatch);

// The warning that `backend` does not verify its origin's certificate, at
// `prefix` (a scope label or ""), with the fields `backend`, `env_gate` (the
// escape hatch, read from `env` now) and `config_ack`.
Finding insecure_backend_tls_finding(std::string_view prefix, const BackendConfig& backend,
                                     const EnvLookup& env);
// Logs that warning (the top-level backends' step).
void check_insecure_backend_tls(std::string_view prefix, const BackendConfig& backend,
                                const EnvLookup& env);

// Step 3: unique names, then each entry's problems (the first one fails),
// then the insecure-TLS warning for an accepted entry that skips verification.
StepResult check_top_level_backends(const Config& config, const CheckContext& ctx);

}  // namespace corvane::config
