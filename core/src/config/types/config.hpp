#pragma once
// The root of the proxy's configuration: one field per top-level key, in the
// order of the document, the writers and the array form.
//
// Tables whose typed records are not declared yet are held as value trees
// (`Value`) and written back as read; each is replaced by its record type
// here and in its `field` line in config.cpp.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/engine/read_error.hpp"
#include "config/engine/record_fwd.hpp"
#include "config/engine/value.hpp"
#include "config/types/admin.hpp"
#include "config/types/auth.hpp"
#include "config/types/backend.hpp"
#include "config/types/backend_protection.hpp"
#include "config/types/cache/cache.hpp"
#include "config/types/denoisers.hpp"
#include "config/types/director.hpp"
#include "config/types/error_pages.hpp"
#include "config/types/esi/esi.hpp"
#include "config/types/launch/launch.hpp"
#include "config/types/logging.hpp"
#include "config/types/metrics.hpp"
#include "config/types/observability.hpp"
#include "config/types/persistence.hpp"
#include "config/types/policy.hpp"
#include "config/types/rate_limit.hpp"
#include "config/types/refresh.hpp"
#include "config/types/rules.hpp"
#include "config/types/security.hpp"
#include "config/types/server.hpp"
#include "config/types/site.hpp"
#include "config/types/stream_delivery.hpp"
#include "config/types/telemetry.hpp"
#include "config/types/tls.hpp"
#include "config/types/ttl.hpp"
#include "util/error.hpp"

namespace corvane::config {

struct Config {
    std::optional<std::vector<std::string>> include;
    ServerConfig server;
    std::optional<TlsConfig> tls;
    CacheConfig cache;
    TtlConfig ttl;
    std::vector<BackendConfig> backends;
    std::vector<DirectorConfig> directors;
    std::optional<RateLimitConfig> rate_limit;
    std::vector<AclConfig> acls;
    SecurityConfig security;
    LoggingConfig logging;
    MetricsConfig metrics;
    TelemetryConfig telemetry;
    AdminConfig admin;
    std::optional<PolicyConfig> policy;
    RulesConfig rules;
    std::optional<PersistenceConfig> persistence;
    ErrorPagesConfig error_pages;
    BackendProtectionConfig backend_protection;
    RefreshConfig refresh;
    LaunchConfig launch;
    EsiConfig esi;
    PathDenoiserConfig path_denoiser;
    QueryDenoiserConfig query_denoiser;
    AuthConfig auth;
    StreamDeliveryConfig stream_delivery;
    ObservabilityConfig observability;
    std::optional<Value> commerce;
    std::vector<SiteConfig> sites;

    static const Record<Config>& record();

    // Reads a parsed TOML document (the load path).
    static ReadResult<Config> deserialize_toml(const Value& doc);
    // Reads JSON text (to place an error of a JSON file by line and column).
    static ReadResult<Config> deserialize_json(std::string_view text);
};

// The whole-configuration writers of `config.show`.
Result<std::string> serialize_config_toml(const Config& config);
Result<std::string> serialize_config_json(const Config& config);

}  // namespace corvane::config
