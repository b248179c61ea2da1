#include "config/types/backend/health.hpp"

#include "config/engine/record.hpp"

namespace corvane::config {

const Record<HealthConfig>& HealthConfig::record() {
    static const Record<HealthConfig> r =
        Record<HealthConfig>("HealthConfig")
            .field("enabled", &HealthConfig::enabled)
            .field("path", &HealthConfig::path)
            .field("interval", &HealthConfig::interval)
            .field("timeout", &HealthConfig::timeout)
            .field("threshold_healthy", &HealthConfig::threshold_healthy)
            .field("threshold_unhealthy", &HealthConfig::threshold_unhealthy);
    return r;
}

const Record<HealthProbeConfig>& HealthProbeConfig::record() {
    static const Record<HealthProbeConfig> r =
        Record<HealthProbeConfig>("HealthProbeConfig")
            .field("host", &HealthProbeConfig::host)
            .defaulted()
            .field("expected_status", &HealthProbeConfig::expected_status)
            .field("fail_open", &HealthProbeConfig::fail_open);
    return r;
}

}  // namespace corvane::config
