#pragma once
// The validator: the proxy's fixed sequence of checks over a loaded
// configuration. The first failing step ends it; logging steps only emit
// WARN events; the advisory phase runs last, only when every check passed.
//
//   if (auto failure = validate(config, process_check_context()))
//       return *failure;   // "Configuration validation failed: ..."
#include <span>
#include <string_view>

#include "config/validate/step.hpp"

namespace corvane::config {

struct ValidationStep {
    int number;             // 1 to 41, the order of the run
    std::string_view name;  // the check it runs
    StepFn run;
};

// All 41 steps, in order.
std::span<const ValidationStep> validation_steps();

// Runs the steps in order; the first failure, or nothing.
StepResult validate(const Config& config, const CheckContext& ctx);

}  // namespace corvane::config
