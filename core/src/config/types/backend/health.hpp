#pragma once
// A backend's `health` table (the periodic HTTP health check) and its
// `health_probe` table (healthy statuses, the probe's host, and whether a
// director keeps sending to backends that are all unhealthy).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/engine/duration.hpp"
#include "config/engine/record_fwd.hpp"

namespace corvane::config {

struct HealthConfig {
    bool enabled = true;
    std::string path = "/health";
    Duration interval = Duration::from_secs(5);
    Duration timeout = Duration::from_secs(2);
    uint32_t threshold_healthy = 2;
    uint32_t threshold_unhealthy = 3;

    static const Record<HealthConfig>& record();
};

struct HealthProbeConfig {
    std::optional<std::string> host;
    std::vector<uint16_t> expected_status = {200, 204};
    bool fail_open = true;

    static const Record<HealthProbeConfig>& record();
};

}  // namespace corvane::config
