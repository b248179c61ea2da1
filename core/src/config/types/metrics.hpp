/*
 * Declares the `[metrics]` settings struct. Its defaults come from member initializers, the
 * address from default_address(), and its static record() describes the fields for reading and
 * writing.
 */
#pragma once
// The `[metrics]` endpoint table. Its access token is a secret.
#include <cstdint>
#include <optional>
#include <string>

#include "config/engine/net_types.hpp"
#include "config/engine/record_fwd.hpp"
#include "util/secret_string.hpp"

namespace corvane::config {

struct MetricsConfig {
    bool enabled = true;
    SocketAddress address = default_address();
    std::string path = "/metrics";
    std::string stats_path = "/stats";
    std::optional<SecretString> auth_token;
    uint64_t max_connections = 100;
    uint64_t connection_timeout_secs = 30;

    static SocketAddress default_address();  // 127.0.0.1:9090
    bool operator==(const MetricsConfig&) const = default;
    static const Record<MetricsConfig>& record();
};

}  // namespace corvane::config
