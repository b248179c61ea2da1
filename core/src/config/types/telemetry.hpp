#pragma once
// The `[telemetry]` export table with its batching. The header values are
// secrets; the OTLP endpoint is written with any credentials it carries hidden.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "config/engine/record_fwd.hpp"
#include "util/secret_string.hpp"

namespace corvane::config {

struct BatchConfig {
    uint64_t max_batch_size = 512;
    uint64_t scheduled_delay_secs = 5;
    uint64_t max_queue_size = 2048;

    bool operator==(const BatchConfig&) const = default;
    static const Record<BatchConfig>& record();
};

struct TelemetryConfig {
    bool enabled = false;
    SecretString otlp_endpoint{"http://localhost:4317"};
    std::string service_name = "corvane";
    std::optional<std::string> environment;
    double sampling_rate = 1.0;
    std::map<std::string, SecretString> headers;  // written in byte order of the names
    uint64_t export_timeout_secs = 10;
    BatchConfig batch;

    bool operator==(const TelemetryConfig&) const = default;
    static const Record<TelemetryConfig>& record();
};

}  // namespace corvane::config
