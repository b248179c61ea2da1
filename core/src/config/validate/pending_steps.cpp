#include "config/validate/pending_steps.hpp"

namespace corvane::config {

StepResult check_top_level_backends(const Config&, const CheckContext&) { return std::nullopt; }
StepResult check_top_level_directors(const Config&, const CheckContext&) { return std::nullopt; }
StepResult check_cache_size(const Config&, const CheckContext&) { return std::nullopt; }
StepResult check_ttl_range(const Config&, const CheckContext&) { return std::nullopt; }
StepResult check_ttl_jitter(const Config&, const CheckContext&) { return std::nullopt; }
StepResult check_eviction_threshold(const Config&, const CheckContext&) { return std::nullopt; }
StepResult check_pass_patterns(const Config&, const CheckContext&) { return std::nullopt; }
StepResult check_poisoning_host_check(const Config&, const CheckContext&) { return std::nullopt; }
StepResult check_cache_poisoning_exposure(const Config&, const CheckContext&) { return std::nullopt; }
StepResult check_memory_overhead(const Config&, const CheckContext&) { return std::nullopt; }
StepResult check_removed_include_query(const Config&, const CheckContext&) { return std::nullopt; }
StepResult check_cache_key_hash_algorithm(const Config&, const CheckContext&) { return std::nullopt; }
StepResult check_sites(const Config&, const CheckContext&) { return std::nullopt; }
StepResult validate_rate_limits(const Config&, const CheckContext&) { return std::nullopt; }
StepResult validate_acls(const Config&, const CheckContext&) { return std::nullopt; }
StepResult validate_rules(const Config&, const CheckContext&) { return std::nullopt; }
StepResult validate_logging(const Config&, const CheckContext&) { return std::nullopt; }
StepResult validate_query_denoiser(const Config&, const CheckContext&) { return std::nullopt; }
StepResult validate_cache_warmer(const Config&, const CheckContext&) { return std::nullopt; }
StepResult validate_launch(const Config&, const CheckContext&) { return std::nullopt; }
StepResult validate_launch_maintenance(const Config&, const CheckContext&) { return std::nullopt; }
StepResult validate_path_denoiser(const Config&, const CheckContext&) { return std::nullopt; }
StepResult check_deprecated_timeouts(const Config&, const CheckContext&) { return std::nullopt; }
StepResult validate_refresh(const Config&, const CheckContext&) { return std::nullopt; }
StepResult check_reflect_state_dir(const Config&, const CheckContext&) { return std::nullopt; }
StepResult check_esi_allowed_hosts(const Config&, const CheckContext&) { return std::nullopt; }
StepResult check_esi_propagate_headers(const Config&, const CheckContext&) { return std::nullopt; }
StepResult check_esi_total_timeout(const Config&, const CheckContext&) { return std::nullopt; }
StepResult check_esi_template_leak(const Config&, const CheckContext&) { return std::nullopt; }
StepResult check_esi_open_ssrf(const Config&, const CheckContext&) { return std::nullopt; }
StepResult validate_esi_fragment_rules(const Config&, const CheckContext&) { return std::nullopt; }
StepResult validate_server_limits(const Config&, const CheckContext&) { return std::nullopt; }
StepResult validate_runtime_limits(const Config&, const CheckContext&) { return std::nullopt; }
StepResult check_cache_sections(const Config&, const CheckContext&) { return std::nullopt; }

}  // namespace corvane::config
