#include "config/validate/pending_steps.hpp"

namespace corvane::config {

StepResult check_unsupported_settings(const Config&, const CheckContext&) { return std::nullopt; }
StepResult validate_query_param_schemas(const Config&, const CheckContext&) { return std::nullopt; }

}  // namespace corvane::config
