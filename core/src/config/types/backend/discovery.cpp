#include "config/types/backend/discovery.hpp"

#include "config/engine/enum_codec.hpp"
#include "config/engine/record.hpp"

namespace corvane::config {

const EnumSpec<DiscoveryMethod>& enum_spec(DiscoveryMethod) {
    static const EnumSpec<DiscoveryMethod> spec{{
        {DiscoveryMethod::Static, "static"},
        {DiscoveryMethod::Dns, "dns"},
        {DiscoveryMethod::Srv, "srv"},
    }};
    return spec;
}

const Record<DiscoveryConfig>& DiscoveryConfig::record() {
    static const Record<DiscoveryConfig> r =
        Record<DiscoveryConfig>("DiscoveryConfig")
            .field("method", &DiscoveryConfig::method)
            .field("refresh_interval", &DiscoveryConfig::refresh_interval)
            .field("dns_timeout", &DiscoveryConfig::dns_timeout)
            .field("use_all_addresses", &DiscoveryConfig::use_all_addresses)
            .field("prefer_ipv4", &DiscoveryConfig::prefer_ipv4)
            .field("srv_service", &DiscoveryConfig::srv_service)
            .field("srv_protocol", &DiscoveryConfig::srv_protocol)
            .field("srv_use_weight", &DiscoveryConfig::srv_use_weight)
            .field("srv_use_priority", &DiscoveryConfig::srv_use_priority)
            .field("respect_ttl", &DiscoveryConfig::respect_ttl);
    return r;
}

}  // namespace corvane::config
