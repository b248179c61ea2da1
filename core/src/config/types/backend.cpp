#include "config/types/backend.hpp"

#include "config/engine/enum_codec.hpp"
#include "config/engine/record.hpp"

namespace corvane::config {

// `name`, `host` and `port` are required (also in the array form); every
// other key has a default, `tls_config` staying unset.
const Record<BackendConfig>& BackendConfig::record() {
    static const Record<BackendConfig> r =
        Record<BackendConfig>("BackendConfig")
            .field("name", &BackendConfig::name)
            .required()
            .field("host", &BackendConfig::host)
            .required()
            .field("port", &BackendConfig::port)
            .required()
            .field("protocol", &BackendConfig::protocol)
            .field("tls", &BackendConfig::tls)
            .field("tls_insecure", &BackendConfig::tls_insecure)
            .field("i_understand_insecure_tls", &BackendConfig::i_understand_insecure_tls)
            .field("tls_config", &BackendConfig::tls_config)
            .defaulted()
            .field("health", &BackendConfig::health)
            .field("pool", &BackendConfig::pool)
            .field("connection_limit", &BackendConfig::connection_limit)
            .field("discovery", &BackendConfig::discovery)
            .field("circuit_breaker", &BackendConfig::circuit_breaker)
            .field("health_probe", &BackendConfig::health_probe);
    return r;
}

}  // namespace corvane::config
