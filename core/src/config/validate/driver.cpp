#include "config/validate/driver.hpp"

#include <array>

#include "config/validate/access_checks.hpp"
#include "config/validate/admin.hpp"
#include "config/validate/advisory_phase.hpp"
#include "config/validate/backend_checks.hpp"
#include "config/validate/cache_checks.hpp"
#include "config/validate/cache_sections.hpp"
#include "config/validate/director_checks.hpp"
#include "config/validate/esi_checks.hpp"
#include "config/validate/hash_algorithm_check.hpp"
#include "config/validate/inert_settings.hpp"
#include "config/validate/launch_basics.hpp"
#include "config/validate/launch_maintenance.hpp"
#include "config/validate/listeners.hpp"
#include "config/validate/logging_checks.hpp"
#include "config/validate/path_denoiser.hpp"
#include "config/validate/poisoning_checks.hpp"
#include "config/validate/query_denoiser_checks.hpp"
#include "config/validate/query_param_schemas.hpp"
#include "config/validate/reflect_state_dir.hpp"
#include "config/validate/refresh_checks.hpp"
#include "config/validate/rule_checks.hpp"
#include "config/validate/runtime_limits.hpp"
#include "config/validate/server_limits.hpp"
#include "config/validate/site_checks.hpp"
#include "config/validate/timeout_checks.hpp"
#include "config/validate/tls_basics.hpp"
#include "config/validate/ttl_checks.hpp"
#include "config/validate/unsupported_settings.hpp"
#include "config/validate/warmer_checks.hpp"

namespace corvane::config {
namespace {

#define CORVANE_STEP(n, fn) \
    ValidationStep { n, #fn, fn }
constexpr std::array<ValidationStep, 41> kSteps = {
    CORVANE_STEP(1, check_listeners),
    CORVANE_STEP(2, check_tls_basics),
    CORVANE_STEP(3, check_top_level_backends),
    CORVANE_STEP(4, check_top_level_directors),
    CORVANE_STEP(5, check_cache_size),
    CORVANE_STEP(6, check_ttl_range),
    CORVANE_STEP(7, check_ttl_jitter),
    CORVANE_STEP(8, check_eviction_threshold),
    CORVANE_STEP(9, check_pass_patterns),
    CORVANE_STEP(10, check_poisoning_host_check),
    CORVANE_STEP(11, check_cache_poisoning_exposure),
    CORVANE_STEP(12, check_memory_overhead),
    CORVANE_STEP(13, check_removed_include_query),
    CORVANE_STEP(14, check_cache_key_hash_algorithm),
    CORVANE_STEP(15, check_sites),
    CORVANE_STEP(16, check_rate_limits),
    CORVANE_STEP(17, check_acls),
    CORVANE_STEP(18, check_rules),
    CORVANE_STEP(19, check_logging),
    CORVANE_STEP(20, check_admin),
    CORVANE_STEP(21, check_query_denoiser),
    CORVANE_STEP(22, check_cache_warmer),
    CORVANE_STEP(23, check_launch),
    CORVANE_STEP(24, check_launch_maintenance),
    CORVANE_STEP(25, check_path_denoiser),
    CORVANE_STEP(26, check_deprecated_timeouts),
    CORVANE_STEP(27, check_refresh),
    CORVANE_STEP(28, check_reflect_state_dir),
    CORVANE_STEP(29, check_esi_allowed_hosts),
    CORVANE_STEP(30, check_esi_propagate_headers),
    CORVANE_STEP(31, check_esi_total_timeout),
    CORVANE_STEP(32, check_esi_template_leak),
    CORVANE_STEP(33, check_esi_open_ssrf),
    CORVANE_STEP(34, check_esi_fragment_rules),
    CORVANE_STEP(35, check_server_limits),
    CORVANE_STEP(36, check_runtime_limits),
    CORVANE_STEP(37, check_inert_security_controls),
    CORVANE_STEP(38, check_unsupported_settings),
    CORVANE_STEP(39, check_cache_sections),
    CORVANE_STEP(40, check_query_param_schemas),
    CORVANE_STEP(41, check_advisories),
};
#undef CORVANE_STEP

// Each step's number is its place in the run.
constexpr bool numbered_in_order() {
    for (size_t i = 0; i < kSteps.size(); ++i)
        if (kSteps[i].number != static_cast<int>(i + 1)) return false;
    return true;
}
static_assert(numbered_in_order(),
              "the validation steps are numbered 1 to 41 in the order they run");

}  // namespace

std::span<const ValidationStep> validation_steps() { return kSteps; }

StepResult validate(const Config& config, const CheckContext& ctx) {
    for (const ValidationStep& step : kSteps) {
        if (StepResult failure = step.run(config, ctx)) return failure;
    }
    return std::nullopt;
}

}  // namespace corvane::config
