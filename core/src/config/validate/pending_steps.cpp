#include "config/validate/pending_steps.hpp"

namespace corvane::config {

StepResult validate_cache_warmer(const Config&, const CheckContext&) { return std::nullopt; }
StepResult validate_launch(const Config&, const CheckContext&) { return std::nullopt; }
StepResult check_deprecated_timeouts(const Config&, const CheckContext&) { return std::nullopt; }
StepResult validate_refresh(const Config&, const CheckContext&) { return std::nullopt; }
StepResult check_esi_allowed_hosts(const Config&, const CheckContext&) { return std::nullopt; }
StepResult check_esi_propagate_headers(const Config&, const CheckContext&) { return std::nullopt; }
StepResult check_esi_total_timeout(const Config&, const CheckContext&) { return std::nullopt; }
StepResult check_esi_template_leak(const Config&, const CheckContext&) { return std::nullopt; }
StepResult check_esi_open_ssrf(const Config&, const CheckContext&) { return std::nullopt; }
StepResult validate_esi_fragment_rules(const Config&, const CheckContext&) { return std::nullopt; }
StepResult validate_server_limits(const Config&, const CheckContext&) { return std::nullopt; }
StepResult check_unsupported_settings(const Config&, const CheckContext&) { return std::nullopt; }
StepResult check_cache_sections(const Config&, const CheckContext&) { return std::nullopt; }
StepResult validate_query_param_schemas(const Config&, const CheckContext&) { return std::nullopt; }

}  // namespace corvane::config
