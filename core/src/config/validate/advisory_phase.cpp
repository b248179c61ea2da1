#include "config/validate/advisory_phase.hpp"

#include <array>

#include "config/validate/collectors.hpp"
#include "config/validate/inert_settings.hpp"

namespace corvane::config {
namespace {

template <Findings (*Collect)(const Config&)>
void log_findings(const Config& config) {
    for (const std::string& finding : Collect(config)) log_validation_warning(finding);
}

using Advisory = void (*)(const Config&);
constexpr std::array<Advisory, 10> kAdvisories = {
    log_findings<collect_normalize_array_exclude_warnings>,
    log_findings<collect_bot_ttl_retention_warnings>,
    warn_inert_settings,
    log_findings<collect_persistence_recovery_warnings>,
    log_findings<collect_cache_tag_capacity_warnings>,
    log_findings<collect_operator_warnings>,
    log_findings<collect_cookie_spelling_warnings>,
    log_findings<collect_duplicate_site_warnings>,
    collect_insecure_backend_tls_warnings,
    log_findings<collect_tls_warnings>,
};

}  // namespace

StepResult check_advisories(const Config& config, const CheckContext&) {
    for (Advisory advisory : kAdvisories) advisory(config);
    return std::nullopt;
}

}  // namespace corvane::config
