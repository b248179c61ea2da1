#include "config/types/backend/tls.hpp"

#include "config/engine/record.hpp"

namespace corvane::config {

// In the array form the four paths and the server name have no default: an
// array that ends before one of them is refused.
const Record<BackendTlsConfig>& BackendTlsConfig::record() {
    static const Record<BackendTlsConfig> r =
        Record<BackendTlsConfig>("BackendTlsConfig")
            .field("enabled", &BackendTlsConfig::enabled)
            .field("client_cert", &BackendTlsConfig::client_cert)
            .field("client_key", &BackendTlsConfig::client_key)
            .field("client_key_password", &BackendTlsConfig::client_key_password)
            .defaulted()
            .field("ca_cert", &BackendTlsConfig::ca_cert)
            .field("insecure", &BackendTlsConfig::insecure)
            .field("trust_system_roots", &BackendTlsConfig::trust_system_roots)
            .field("server_name", &BackendTlsConfig::server_name)
            .field("alpn_protocols", &BackendTlsConfig::alpn_protocols);
    return r;
}

}  // namespace corvane::config
