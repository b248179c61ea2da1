#pragma once
// The `[auth]` table (request authentication) with its `[auth.jwt]` and
// `[auth.hmac]` sub-tables. The proxy does not authenticate requests: these
// settings are read, checked (an enabled `[auth]` is an inert control) and
// printed back. The three tables skip keys that they do not name.
//
//   const AuthConfig& a = config.auth;
//   if (a.enabled) ...;                       // reported unless acknowledged
//   a.jwt.secret                              // a SecretString, printed "[REDACTED]"
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "config/engine/duration.hpp"
#include "config/engine/record_fwd.hpp"
#include "config/engine/value.hpp"
#include "util/secret_string.hpp"

namespace corvane::config {

template <class E>
struct EnumSpec;

enum class AuthType : uint8_t { None, Jwt, Hmac };
const EnumSpec<AuthType>& enum_spec(AuthType);

enum class JwtAlgorithm : uint8_t { HS256, HS384, HS512, RS256, RS384, RS512, ES256, ES384 };
const EnumSpec<JwtAlgorithm>& enum_spec(JwtAlgorithm);

enum class HmacAlgorithm : uint8_t { SHA256, SHA384, SHA512 };
const EnumSpec<HmacAlgorithm>& enum_spec(HmacAlgorithm);

struct JwtConfig {
    std::vector<JwtAlgorithm> algorithms = {JwtAlgorithm::HS256};
    std::optional<SecretString> secret;
    std::optional<std::string> jwks_url;
    Duration jwks_cache_ttl = Duration::from_secs(3600);
    Duration jwks_refresh_interval = Duration::from_secs(300);
    std::optional<std::string> issuer;
    std::vector<std::string> audience;
    // Claim name -> JSON value; objects inside are held sorted by member name.
    std::map<std::string, Value> required_claims;
    Duration clock_skew = Duration::from_secs(60);
    std::string header_name = "Authorization";
    std::string header_prefix = "Bearer ";
    std::optional<std::string> query_param;
    std::optional<std::string> cookie_name;

    static const Record<JwtConfig>& record();
};

struct HmacConfig {
    std::optional<SecretString> secret;
    HmacAlgorithm algorithm = HmacAlgorithm::SHA256;
    std::string signature_param = "sig";
    std::string expires_param = "exp";
    std::optional<std::string> path_param;
    bool include_path = true;
    bool include_query = true;
    Duration max_expiration = Duration::from_secs(86400);
    Duration clock_skew = Duration::from_secs(60);

    static const Record<HmacConfig>& record();
};

struct AuthConfig {
    bool enabled = false;
    AuthType default_type = AuthType::None;
    JwtConfig jwt;
    HmacConfig hmac;
    std::vector<std::string> bypass_paths = {"/health", "/ready", "/metrics"};
    bool log_attempts = false;
    bool log_failures = true;

    static const Record<AuthConfig>& record();
};

}  // namespace corvane::config
