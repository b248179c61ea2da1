#pragma once
// The `[tls]` table: server certificate and key, protocol version, cipher
// profile or list, session cache, OCSP stapling, SNI certificates and client
// certificate authentication.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "config/engine/duration.hpp"
#include "config/engine/record_fwd.hpp"

namespace corvane::config {

template <class E>
struct EnumSpec;

enum class TlsVersion : uint8_t { Tls12, Tls13 };
const EnumSpec<TlsVersion>& enum_spec(TlsVersion);

// A named cipher profile ("legacy" is a second name of `old`).
enum class CipherPreset : uint8_t { Modern, Intermediate, Old };
const EnumSpec<CipherPreset>& enum_spec(CipherPreset);

// A profile, or a custom cipher list kept as the one text written.
using CipherConfig = std::variant<CipherPreset, std::string>;

struct SessionCacheConfig {
    bool enabled = true;
    uint64_t max_sessions = 10000;
    Duration timeout = Duration::from_secs(300);

    static const Record<SessionCacheConfig>& record();
};

struct OcspStaplingConfig {
    bool enabled = false;
    std::optional<std::filesystem::path> responder_cert;
    Duration cache_duration = Duration::from_secs(3600);
    bool verify = true;

    static const Record<OcspStaplingConfig>& record();
};

// A certificate served for one server name (SNI).
struct TlsCertificate {
    std::string host;
    std::filesystem::path cert_path;
    std::filesystem::path key_path;

    static const Record<TlsCertificate>& record();
};

struct ClientAuthConfig {
    std::filesystem::path ca_cert_path;
    bool required = true;
    std::vector<std::filesystem::path> crl_paths;
    std::vector<std::string> allowed_sans;
    std::vector<std::string> required_ekus;

    static const Record<ClientAuthConfig>& record();
};

struct TlsConfig {
    std::filesystem::path cert_path;
    std::filesystem::path key_path;
    TlsVersion min_version = TlsVersion::Tls12;
    CipherConfig ciphers = CipherPreset::Intermediate;
    bool prefer_server_ciphers = false;
    SessionCacheConfig session_cache;
    bool session_tickets = true;
    std::optional<OcspStaplingConfig> ocsp_stapling;
    std::vector<TlsCertificate> certificates;
    std::optional<ClientAuthConfig> client_auth;

    static const Record<TlsConfig>& record();
};

}  // namespace corvane::config
