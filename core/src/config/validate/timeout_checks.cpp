#include "config/validate/timeout_checks.hpp"

#include "config/engine/compact_duration.hpp"
#include "config/types/config.hpp"

namespace corvane::config {

StepResult check_deprecated_timeouts(const Config& config, const CheckContext&) {
    const TimeoutConfig& timeouts = config.server.timeouts;
    if (timeouts.max_connection_age || timeouts.idle_keepalive == Duration::from_secs(60))
        return std::nullopt;
    log_validation_warning(
        "[server.timeouts].idle_keepalive is deprecated and will be removed in 2.0. Rename to "
        "`max_connection_age` "
        "(same semantics: max-lifetime cap on accepted client connections, not "
        "idle-between-requests detection).",
        {{"current", format_compact_duration(timeouts.idle_keepalive)}});
    return std::nullopt;
}

}  // namespace corvane::config
