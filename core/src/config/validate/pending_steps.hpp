#pragma once
// Steps of the validator whose checks are not written yet. Each is a named
// no-op with the shape of every step, so the driver lists all of them in
// order and a check is added by giving its step a body in a file of its own.
#include "config/validate/step.hpp"

namespace corvane::config {

StepResult check_top_level_backends(const Config& config, const CheckContext& ctx);  // 3: top-level [[backends]]: unique names, backend checks, insecure-TLS warning
StepResult check_top_level_directors(const Config& config, const CheckContext& ctx);  // 4: top-level [[directors]]: unique names, director checks
StepResult check_cache_size(const Config& config, const CheckContext& ctx);  // 5: [cache] max_memory and max_entry_size
StepResult check_ttl_range(const Config& config, const CheckContext& ctx);  // 6: [ttl] default against max
StepResult check_ttl_jitter(const Config& config, const CheckContext& ctx);  // 7: [ttl] and per-site TTL max_jitter
StepResult check_eviction_threshold(const Config& config, const CheckContext& ctx);  // 8: [cache.eviction].low_memory_threshold
StepResult check_pass_patterns(const Config& config, const CheckContext& ctx);  // 9: [cache.key].pass_patterns compile
StepResult check_poisoning_host_check(const Config& config, const CheckContext& ctx);  // 10: warning when the poisoning guard has no known hosts
StepResult check_cache_poisoning_exposure(const Config& config, const CheckContext& ctx);  // 11: poisoning guard without known hosts on a public listener
StepResult check_memory_overhead(const Config& config, const CheckContext& ctx);  // 12: max_entries * min_entry_overhead against max_memory
StepResult check_removed_include_query(const Config& config, const CheckContext& ctx);  // 13: removed [cache.key].include_query
StepResult check_cache_key_hash_algorithm(const Config& config, const CheckContext& ctx);  // 14: [cache.key].hash_algorithm
StepResult check_sites(const Config& config, const CheckContext& ctx);  // 15: per-site backends, directors and hash algorithm
StepResult validate_rate_limits(const Config& config, const CheckContext& ctx);  // 16: [rate_limit]
StepResult validate_acls(const Config& config, const CheckContext& ctx);  // 17: [[acls]]
StepResult validate_rules(const Config& config, const CheckContext& ctx);  // 18: [rules]
StepResult validate_logging(const Config& config, const CheckContext& ctx);  // 19: [logging]
StepResult validate_query_denoiser(const Config& config, const CheckContext& ctx);  // 21: [query_denoiser]
StepResult validate_cache_warmer(const Config& config, const CheckContext& ctx);  // 22: [cache.warmer], when enabled
StepResult validate_launch(const Config& config, const CheckContext& ctx);  // 23: [launch]
StepResult validate_launch_maintenance(const Config& config, const CheckContext& ctx);  // 24: [launch.maintenance]
StepResult validate_path_denoiser(const Config& config, const CheckContext& ctx);  // 25: [path_denoiser]
StepResult check_deprecated_timeouts(const Config& config, const CheckContext& ctx);  // 26: deprecated timeout settings
StepResult validate_refresh(const Config& config, const CheckContext& ctx);  // 27: [refresh]
StepResult check_reflect_state_dir(const Config& config, const CheckContext& ctx);  // 28: [cache.reflect] state file directory
StepResult check_esi_allowed_hosts(const Config& config, const CheckContext& ctx);  // 29: [esi].allowed_hosts
StepResult check_esi_propagate_headers(const Config& config, const CheckContext& ctx);  // 30: [esi].propagate_headers
StepResult check_esi_total_timeout(const Config& config, const CheckContext& ctx);  // 31: [esi].max_total_timeout_ms
StepResult check_esi_template_leak(const Config& config, const CheckContext& ctx);  // 32: [esi].on_document_error template leak
StepResult check_esi_open_ssrf(const Config& config, const CheckContext& ctx);  // 33: [esi] open SSRF
StepResult validate_esi_fragment_rules(const Config& config, const CheckContext& ctx);  // 34: [[esi.fragment_rules]]
StepResult validate_server_limits(const Config& config, const CheckContext& ctx);  // 35: [server.limits]
StepResult validate_runtime_limits(const Config& config, const CheckContext& ctx);  // 36: runtime limits
StepResult check_cache_sections(const Config& config, const CheckContext& ctx);  // 39: [cache.*] sections

}  // namespace corvane::config
