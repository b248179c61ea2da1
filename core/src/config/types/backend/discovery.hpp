#pragma once
// A backend's `discovery` table: how and how often the proxy looks up the
// backend's addresses (static, DNS or SRV) and which of them it uses.
#include <cstdint>
#include <string>

#include "config/engine/duration.hpp"
#include "config/engine/record_fwd.hpp"

namespace corvane::config {

template <class E>
struct EnumSpec;

enum class DiscoveryMethod : uint8_t { Static, Dns, Srv };
const EnumSpec<DiscoveryMethod>& enum_spec(DiscoveryMethod);

struct DiscoveryConfig {
    DiscoveryMethod method = DiscoveryMethod::Static;
    Duration refresh_interval = Duration::from_secs(30);
    Duration dns_timeout = Duration::from_secs(5);
    bool use_all_addresses = false;
    bool prefer_ipv4 = true;
    std::string srv_service = "_http";  // held as written, leading underscore included
    std::string srv_protocol = "_tcp";
    bool srv_use_weight = true;
    bool srv_use_priority = true;
    bool respect_ttl = false;

    static const Record<DiscoveryConfig>& record();
};

}  // namespace corvane::config
