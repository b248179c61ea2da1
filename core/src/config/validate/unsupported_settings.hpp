#pragma once
// Step 38: refuses settings whose values select behaviour this engine does
// not have (LFU eviction, bitmap tags, prioritised refreshes, OCSP stapling,
// hashing directors), listing every such setting in one refusal.
#include "config/validate/step.hpp"

namespace corvane::config {

StepResult check_unsupported_settings(const Config& config, const CheckContext& ctx);

}  // namespace corvane::config
