#pragma once
// A backend's optional `tls_config` table: the client certificate, key and
// key password for mutual TLS, the CA certificate, the server name and the
// protocols offered towards the origin. The files named are never opened here.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "config/engine/record_fwd.hpp"
#include "util/secret_string.hpp"

namespace corvane::config {

struct BackendTlsConfig {
    bool enabled = true;
    std::optional<std::filesystem::path> client_cert;
    std::optional<std::filesystem::path> client_key;
    std::optional<SecretString> client_key_password;  // written "[REDACTED]" when set
    std::optional<std::filesystem::path> ca_cert;
    bool insecure = false;
    bool trust_system_roots = false;
    std::optional<std::string> server_name;
    std::vector<std::string> alpn_protocols = default_backend_alpn_protocols();

    static std::vector<std::string> default_backend_alpn_protocols() { return {"h2", "http/1.1"}; }
    static const Record<BackendTlsConfig>& record();
};

}  // namespace corvane::config
