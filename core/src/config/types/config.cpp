#include "config/types/config.hpp"

#include "config/engine/record.hpp"

namespace corvane::config {

// A site's own tables are the root's records, read, written and redacted by
// the same codecs: typing or changing a root field changes the site's too.
static_assert(std::is_same_v<decltype(SiteConfig::cache), std::optional<decltype(Config::cache)>>);
static_assert(std::is_same_v<decltype(SiteConfig::ttl), std::optional<decltype(Config::ttl)>>);
static_assert(std::is_same_v<decltype(SiteConfig::backends), decltype(Config::backends)>);
static_assert(std::is_same_v<decltype(SiteConfig::directors), decltype(Config::directors)>);

const Record<Config>& Config::record() {
    using codecs::optional;
    static const Record<Config> r =
        Record<Config>("Config")
            .field("include", &Config::include)
            .defaulted()
            .field("server", &Config::server)
            .required()
            .field("tls", &Config::tls)
            .defaulted()
            .field("cache", &Config::cache)
            .field("ttl", &Config::ttl)
            .field("backends", &Config::backends)
            .field("directors", &Config::directors)
            .field("rate_limit", &Config::rate_limit)
            .defaulted()
            .field("acls", &Config::acls)
            .field("security", &Config::security)
            .field("logging", &Config::logging)
            .field("metrics", &Config::metrics)
            .field("telemetry", &Config::telemetry)
            .field("admin", &Config::admin)
            .field("policy", &Config::policy)
            .defaulted()
            .field("rules", &Config::rules)
            .field("persistence", &Config::persistence)
            .defaulted()
            .field("error_pages", &Config::error_pages)
            .field("backend_protection", &Config::backend_protection)
            .field("refresh", &Config::refresh)
            .field("launch", &Config::launch)
            .field("esi", &Config::esi)
            .field("path_denoiser", &Config::path_denoiser)
            .field("query_denoiser", &Config::query_denoiser)
            .field("auth", &Config::auth)
            .field("stream_delivery", &Config::stream_delivery)
            .field("observability", &Config::observability)
            .field("commerce", &Config::commerce, optional(codecs::toml_value))
            .defaulted()
            .field("sites", &Config::sites);
    return r;
}

ReadResult<Config> Config::deserialize_toml(const Value& doc) { return read_toml<Config>(doc); }

ReadResult<Config> Config::deserialize_json(std::string_view text) {
    return read_json<Config>(text);
}

Result<std::string> serialize_config_toml(const Config& config) { return to_toml(config); }

Result<std::string> serialize_config_json(const Config& config) { return to_json(config); }

}  // namespace corvane::config
