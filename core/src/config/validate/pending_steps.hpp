#pragma once
// Steps of the validator whose checks are not written yet. Each is a named
// no-op with the shape of every step, so the driver lists all of them in
// order and a check is added by giving its step a body in a file of its own.
#include "config/validate/step.hpp"

namespace corvane::config {

StepResult check_unsupported_settings(const Config& config, const CheckContext& ctx);  // 38: settings that select behaviour the engine lacks
StepResult validate_query_param_schemas(const Config& config, const CheckContext& ctx);  // 40: [cache.key.params]

}  // namespace corvane::config
