#pragma once
// The `[admin]` table (the proxy's admin HTTP API) and its `[admin.tls]`
// sub-table.
//
// The shell takes the admin URL from a loaded configuration:
//   const AdminConfig& a = config.admin;
//   std::string url = admin_url_from(a);   // "https://127.0.0.1:9000" when tls names cert and key
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/engine/net_types.hpp"
#include "config/engine/record_fwd.hpp"
#include "util/secret_string.hpp"

namespace corvane::config {

template <class E>
struct EnumSpec;

enum class PurgeMode : uint8_t { Soft, Hard };
const EnumSpec<PurgeMode>& enum_spec(PurgeMode);

struct AdminTlsConfig {
    std::optional<std::filesystem::path> cert_path;
    std::optional<std::filesystem::path> key_path;
    std::optional<std::filesystem::path> client_ca_path;

    // Both the certificate and the key are named: the admin API speaks HTTPS.
    bool serves_https() const { return cert_path.has_value() && key_path.has_value(); }

    static const Record<AdminTlsConfig>& record();
};

// The admin token in effect: a write-once cell filled by the token resolution
// of the checks (never read from or written to configuration text). Safe to
// fill from several threads: one token is kept, a losing one is zeroed. The
// synchronisation lives in admin.cpp.
class ResolvedAdminToken {
  public:
    ResolvedAdminToken();
    ~ResolvedAdminToken();
    ResolvedAdminToken(ResolvedAdminToken&&) noexcept;
    ResolvedAdminToken& operator=(ResolvedAdminToken&&) noexcept;

    // The held token, or nullptr while the cell is empty.
    const SecretString* get() const;
    // Keeps `token` when the cell is still empty; returns the held token.
    const SecretString& fill(SecretString token) const;

  private:
    struct Cell;
    std::unique_ptr<Cell> cell_;
};

inline const char* kDefaultAdminSecretFile = "/var/run/corvane/admin.secret";

struct AdminConfig {
    bool enabled = true;
    SocketAddress address = default_address();
    std::optional<SecretString> auth_token;
    std::vector<SecretString> auth_tokens;
    std::vector<SecretString> read_tokens;
    std::vector<SecretString> purge_tokens;
    std::vector<IpNetwork> allowed_ips;
    PurgeMode default_purge_mode = PurgeMode::Soft;
    uint64_t max_connections = 100;
    uint64_t request_timeout_secs = 86400;
    bool require_auth_for_wildcard = true;
    bool allow_unauthenticated = false;
    uint64_t max_body_size = 1048576;
    std::string secret_file = kDefaultAdminSecretFile;
    bool auto_generate_secret = true;
    uint32_t rate_limit_rps = 50;
    uint32_t rate_limit_burst = 10;
    uint32_t mutative_rate_limit_rps = 10;
    uint64_t max_connections_per_ip = 10;
    bool require_signed_requests = false;
    std::optional<SecretString> signing_secret;
    uint64_t signing_window_secs = 60;
    AdminTlsConfig tls;
    bool allow_plaintext_remote = false;
    std::vector<std::string> cors_allowed_origins = {"*"};

    ResolvedAdminToken resolved_admin_token;

    static SocketAddress default_address();
    static const Record<AdminConfig>& record();
};

// "{scheme}://{address}": HTTPS when `[admin.tls]` names both a certificate
// and a key, HTTP otherwise; an IPv6 address in square brackets.
std::string admin_url_from(const AdminConfig& admin);

}  // namespace corvane::config
