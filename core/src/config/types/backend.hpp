#pragma once
// One `[[backends]]` entry: an origin server the proxy forwards to, with its
// TLS settings, health check and probe, connection pool, connection limit,
// DNS discovery and circuit breaker.
//
// The root `Config` and each `[[sites]]` entry hold a `std::vector<BackendConfig>`
// under the key `backends`; a plain `.field("backends", &X::backends)` reads
// it as an array of entries and writes `[[<path>.backends]]` blocks, or
// `backends = []` for an empty list, with the key password redacted.
#include <cstdint>
#include <optional>
#include <string>

#include "config/engine/record_fwd.hpp"
#include "config/types/backend/circuit_breaker.hpp"
#include "config/types/backend/connection_limit.hpp"
#include "config/types/backend/discovery.hpp"
#include "config/types/backend/health.hpp"
#include "config/types/backend/pool.hpp"
#include "config/types/backend/tls.hpp"
#include "config/types/http_protocol.hpp"

namespace corvane::config {

struct BackendConfig {
    std::string name;
    std::string host;
    uint16_t port = 0;
    HttpProtocol protocol = HttpProtocol::Auto;
    bool tls = false;
    bool tls_insecure = false;
    bool i_understand_insecure_tls = false;
    std::optional<BackendTlsConfig> tls_config;
    HealthConfig health;
    PoolConfig pool;
    ConnectionLimitConfig connection_limit;
    DiscoveryConfig discovery;
    CircuitBreakerConfig circuit_breaker;
    HealthProbeConfig health_probe;

    static const Record<BackendConfig>& record();
};

}  // namespace corvane::config
