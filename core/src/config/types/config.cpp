#include "config/types/config.hpp"

#include "config/engine/record.hpp"
#include "config/engine/section_codec.hpp"

namespace corvane::config {

const Record<Config>& Config::record() {
    using codecs::list;
    using codecs::optional;
    using codecs::section;
    static const Record<Config> r =
        Record<Config>("Config")
            .field("include", &Config::include).defaulted()
            .field("server", &Config::server).required()
            .field("tls", &Config::tls).defaulted()
            .field("cache", &Config::cache)
            .field("ttl", &Config::ttl, section("TtlConfig"))
            .field("backends", &Config::backends, list(section("BackendConfig", {"client_key_password"})))
            .field("directors", &Config::directors, list(section("DirectorConfig")))
            .field("rate_limit", &Config::rate_limit, optional(section("RateLimitConfig"))).defaulted()
            .field("acls", &Config::acls, list(section("AclConfig")))
            .field("security", &Config::security, section("SecurityConfig"))
            .field("logging", &Config::logging, section("LoggingConfig"))
            .field("metrics", &Config::metrics, section("MetricsConfig", {"auth_token"}))
            .field("telemetry", &Config::telemetry, section("TelemetryConfig", {"headers"}))
            .field("admin", &Config::admin)
            .field("policy", &Config::policy, optional(section("PolicyConfig"))).defaulted()
            .field("rules", &Config::rules, section("RulesConfig"))
            .field("persistence", &Config::persistence, optional(section("PersistenceConfig"))).defaulted()
            .field("error_pages", &Config::error_pages, section("ErrorPagesConfig"))
            .field("backend_protection", &Config::backend_protection, section("BackendProtectionConfig"))
            .field("refresh", &Config::refresh, section("RefreshConfig"))
            .field("launch", &Config::launch, section("LaunchConfig"))
            .field("esi", &Config::esi, section("EsiConfig"))
            .field("path_denoiser", &Config::path_denoiser, section("PathDenoiserConfig"))
            .field("query_denoiser", &Config::query_denoiser, section("QueryDenoiserConfig"))
            .field("auth", &Config::auth, section("AuthConfig", {"secret"}))
            .field("stream_delivery", &Config::stream_delivery, section("StreamDeliveryConfig"))
            .field("observability", &Config::observability, section("ObservabilityConfig"))
            .field("commerce", &Config::commerce, optional(codecs::toml_value)).defaulted()
            .field("sites", &Config::sites, list(section("SiteConfig")));
    return r;
}

ReadResult<Config> Config::deserialize_toml(const Value& doc) { return read_toml<Config>(doc); }

ReadResult<Config> Config::deserialize_json(std::string_view text) { return read_json<Config>(text); }

Result<std::string> serialize_config_toml(const Config& config) { return to_toml(config); }

Result<std::string> serialize_config_json(const Config& config) { return to_json(config); }

}  // namespace corvane::config
