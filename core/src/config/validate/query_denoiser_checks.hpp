#pragma once
// Step 21 of the validator: `[query_denoiser]`. The built-in pattern names
// it selects, the range of `min_distinct_clients`, a warning when enforcing
// can never see more than one client, and every custom pattern, by building
// the fingerprint normalizer as the proxy would.
#include "config/validate/step.hpp"

namespace corvane::config {

StepResult check_query_denoiser(const Config& config, const CheckContext& ctx);

}  // namespace corvane::config
