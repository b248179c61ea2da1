#include "config/types/auth.hpp"

#include "config/engine/enum_codec.hpp"
#include "config/engine/json_value_codec.hpp"
#include "config/engine/record.hpp"

namespace corvane::config {

const EnumSpec<AuthType>& enum_spec(AuthType) {
    static const EnumSpec<AuthType> spec{{
        {AuthType::None, "none"},
        {AuthType::Jwt, "jwt"},
        {AuthType::Hmac, "hmac"},
    }};
    return spec;
}

const EnumSpec<JwtAlgorithm>& enum_spec(JwtAlgorithm) {
    static const EnumSpec<JwtAlgorithm> spec{{
        {JwtAlgorithm::HS256, "HS256"},
        {JwtAlgorithm::HS384, "HS384"},
        {JwtAlgorithm::HS512, "HS512"},
        {JwtAlgorithm::RS256, "RS256"},
        {JwtAlgorithm::RS384, "RS384"},
        {JwtAlgorithm::RS512, "RS512"},
        {JwtAlgorithm::ES256, "ES256"},
        {JwtAlgorithm::ES384, "ES384"},
    }};
    return spec;
}

const EnumSpec<HmacAlgorithm>& enum_spec(HmacAlgorithm) {
    static const EnumSpec<HmacAlgorithm> spec{{
        {HmacAlgorithm::SHA256, "SHA256"},
        {HmacAlgorithm::SHA384, "SHA384"},
        {HmacAlgorithm::SHA512, "SHA512"},
    }};
    return spec;
}

// Every key has a default, so each is `defaulted()`: the array form may stop
// anywhere, and an optional left out stays unset.
const Record<JwtConfig>& JwtConfig::record() {
    static const Record<JwtConfig> r =
        Record<JwtConfig>("JwtConfig")
            .ignore_unknown_keys()
            .field("algorithms", &JwtConfig::algorithms)
            .field("secret", &JwtConfig::secret)
            .defaulted()
            .field("jwks_url", &JwtConfig::jwks_url, codecs::optional(codecs::url))
            .defaulted()
            .field("jwks_cache_ttl", &JwtConfig::jwks_cache_ttl)
            .field("jwks_refresh_interval", &JwtConfig::jwks_refresh_interval)
            .field("issuer", &JwtConfig::issuer)
            .defaulted()
            .field("audience", &JwtConfig::audience)
            .field("required_claims", &JwtConfig::required_claims, codecs::map(codecs::json_value))
            .field("clock_skew", &JwtConfig::clock_skew)
            .field("header_name", &JwtConfig::header_name)
            .field("header_prefix", &JwtConfig::header_prefix)
            .field("query_param", &JwtConfig::query_param)
            .defaulted()
            .field("cookie_name", &JwtConfig::cookie_name)
            .defaulted();
    return r;
}

const Record<HmacConfig>& HmacConfig::record() {
    static const Record<HmacConfig> r = Record<HmacConfig>("HmacConfig")
                                            .ignore_unknown_keys()
                                            .field("secret", &HmacConfig::secret)
                                            .defaulted()
                                            .field("algorithm", &HmacConfig::algorithm)
                                            .field("signature_param", &HmacConfig::signature_param)
                                            .field("expires_param", &HmacConfig::expires_param)
                                            .field("path_param", &HmacConfig::path_param)
                                            .defaulted()
                                            .field("include_path", &HmacConfig::include_path)
                                            .field("include_query", &HmacConfig::include_query)
                                            .field("max_expiration", &HmacConfig::max_expiration)
                                            .field("clock_skew", &HmacConfig::clock_skew);
    return r;
}

const Record<AuthConfig>& AuthConfig::record() {
    static const Record<AuthConfig> r = Record<AuthConfig>("AuthConfig")
                                            .ignore_unknown_keys()
                                            .field("enabled", &AuthConfig::enabled)
                                            .field("default_type", &AuthConfig::default_type)
                                            .field("jwt", &AuthConfig::jwt)
                                            .field("hmac", &AuthConfig::hmac)
                                            .field("bypass_paths", &AuthConfig::bypass_paths)
                                            .field("log_attempts", &AuthConfig::log_attempts)
                                            .field("log_failures", &AuthConfig::log_failures);
    return r;
}

}  // namespace corvane::config
