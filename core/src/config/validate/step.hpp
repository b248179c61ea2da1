#pragma once
// The shape shared by the steps of the validator: a pure function of the
// loaded configuration and the check context that returns nothing or the
// one failure that ends the validation. Logging steps always return nothing.
#include <optional>
#include <string_view>

#include "config/validate/check_context.hpp"
#include "util/core_error.hpp"
#include "util/events.hpp"

namespace corvane::config {

struct Config;

using StepResult = std::optional<ConfigError>;
using StepFn = StepResult (*)(const Config&, const CheckContext&);

// Target of the validator's own events.
inline constexpr std::string_view kValidationTarget = "corvane_core::config::validation";

// A WARN event of the validator with its rendered message and fields.
inline void log_validation_warning(std::string_view message,
                                   std::initializer_list<events::Field> fields = {}) {
    events::warn(kValidationTarget, message, fields);
}

}  // namespace corvane::config
