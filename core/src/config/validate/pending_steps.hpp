#pragma once
// Steps of the validator whose checks are not written yet. Each is a named
// no-op with the shape of every step, so the driver lists all of them in
// order and a check is added by giving its step a body in a file of its own.
#include "config/validate/step.hpp"

namespace corvane::config {

StepResult validate_cache_warmer(const Config& config, const CheckContext& ctx);  // 22: [cache.warmer], when enabled
StepResult validate_launch(const Config& config, const CheckContext& ctx);  // 23: [launch]
StepResult check_deprecated_timeouts(const Config& config, const CheckContext& ctx);  // 26: deprecated timeout settings
StepResult validate_refresh(const Config& config, const CheckContext& ctx);  // 27: [refresh]
StepResult check_esi_allowed_hosts(const Config& config, const CheckContext& ctx);  // 29: [esi].allowed_hosts
StepResult check_esi_propagate_headers(const Config& config, const CheckContext& ctx);  // 30: [esi].propagate_headers
StepResult check_esi_total_timeout(const Config& config, const CheckContext& ctx);  // 31: [esi].max_total_timeout_ms
StepResult check_esi_template_leak(const Config& config, const CheckContext& ctx);  // 32: [esi].on_document_error template leak
StepResult check_esi_open_ssrf(const Config& config, const CheckContext& ctx);  // 33: [esi] open SSRF
StepResult validate_esi_fragment_rules(const Config& config, const CheckContext& ctx);  // 34: [[esi.fragment_rules]]
StepResult validate_server_limits(const Config& config, const CheckContext& ctx);  // 35: [server.limits]
StepResult check_unsupported_settings(const Config& config, const CheckContext& ctx);  // 38: settings that select behaviour the engine lacks
StepResult check_cache_sections(const Config& config, const CheckContext& ctx);  // 39: [cache.*] sections
StepResult validate_query_param_schemas(const Config& config, const CheckContext& ctx);  // 40: [cache.key.params]

}  // namespace corvane::config
