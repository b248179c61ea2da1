#include "config/validate/admin.hpp"

#include "config/engine/value.hpp"
#include "config/types/config.hpp"
#include "config/validate/addresses.hpp"
#include "config/validate/admin_tls.hpp"
#include "config/validate/admin_token.hpp"
#include "config/validate/cors_origin.hpp"

namespace corvane::config {
namespace {

constexpr size_t kMaxTokenLength = 256;
constexpr std::string_view kExampleOrigin = "https://shop.example.com";

// The pairing of the three `[admin.tls]` paths; nothing when the files are
// to be loaded or no TLS is configured.
std::optional<std::string> check_tls_paths(const AdminTlsConfig& tls) {
    auto empty = [](const std::optional<std::filesystem::path>& p) { return p && p->empty(); };
    if (empty(tls.cert_path) || empty(tls.key_path) || empty(tls.client_ca_path))
        return "[admin.tls] paths cannot be empty: remove the key to leave it unset";
    const bool c = tls.cert_path.has_value(), k = tls.key_path.has_value();
    if (tls.client_ca_path && !c && !k)
        return "[admin.tls].client_ca_path is set without cert_path and key_path: a client "
               "certificate can only be "
               "required on a TLS listener";
    if (k && !c)
        return "[admin.tls].key_path is set without cert_path: set both to serve the admin API "
               "over TLS, or neither "
               "for plain HTTP";
    if (c && !k)
        return "[admin.tls].cert_path is set without key_path: set both to serve the admin API "
               "over TLS, or neither "
               "for plain HTTP";
    return std::nullopt;
}

}  // namespace

StepResult check_admin(const Config& config, const CheckContext& ctx) {
    const AdminConfig& admin = config.admin;
    if (!admin.enabled) return std::nullopt;
    if (admin.require_signed_requests && (!admin.signing_secret || admin.signing_secret->empty())) {
        return config_validation(
            "[admin].require_signed_requests = true needs [admin].signing_secret: without a secret "
            "no request "
            "signature can be verified. Set signing_secret (for example \"${ADMIN_HMAC_SECRET}\") "
            "or remove "
            "require_signed_requests.");
    }
    if (auto refusal = check_tls_paths(admin.tls)) return config_validation(*refusal);
    if (admin.tls.serves_https()) {
        if (auto refusal = check_admin_tls_files(admin.tls, ctx))
            return config_validation(*refusal);
    }
    for (const std::string& origin : admin.cors_allowed_origins) {
        if (auto problem = check_cors_origin(origin)) {
            return config_validation(
                "[admin].cors_allowed_origins entry " + quote_debug(origin) + " " +
                std::string(*problem) +
                ". Use \"*\" for any origin, or an origin as a browser sends it: scheme, host "
                "and optional port, for example \"" +
                std::string(kExampleOrigin) + "\".");
        }
    }
    if (auto refusal = check_secret_file_mode(admin, ctx)) return config_validation(*refusal);
    std::optional<SecretString> token = effective_admin_token(admin, ctx);
    if (token && token->size() > kMaxTokenLength) {
        return config_validation("admin token length " + std::to_string(token->size()) +
                                 " exceeds " + std::to_string(kMaxTokenLength) +
                                 " bytes — reduce length or admin auth will silently truncate");
    }
    const bool remote = !is_loopback(admin.address.ip);
    const std::string address = admin.address.text();
    if (!token && remote) {
        return config_validation("admin server is enabled at " + address +
                                 " (non-loopback) with no `auth_token`. This exposes cache "
                                 "invalidation, config reload, and stats to any "
                                 "client that can reach the admin port. Either set "
                                 "`admin.auth_token = \"...\"` (or `admin.auth_tokens`), "
                                 "or move the bind to a loopback address (127.0.0.1 / [::1]) and "
                                 "front it with an external auth gateway.");
    }
    if (token && remote && !admin.tls.serves_https() && !admin.allow_plaintext_remote) {
        return config_validation("admin server is enabled at " + address +
                                 " (non-loopback) without TLS: its bearer tokens and signed "
                                 "requests would cross the network in clear. "
                                 "Set `[admin.tls] cert_path` and `key_path`, bind the admin API "
                                 "to a loopback address, or set `[admin] "
                                 "allow_plaintext_remote = true` if the network to this listener "
                                 "is trusted (for example a container "
                                 "port published to the host's loopback only).");
    }
    return std::nullopt;
}

}  // namespace corvane::config
