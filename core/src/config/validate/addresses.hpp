#pragma once
// Address classes the checks share, and the host their texts give as an example.
#include <string_view>

#include "config/engine/net_types.hpp"

namespace corvane::config {

// The host name the texts show as an example (known hosts, a default host).
inline constexpr std::string_view kExampleHost = "shop.example.com";

// IPv4 127.0.0.0/8 or exactly ::1; the IPv4-mapped form of 127.0.0.1 and the
// unspecified addresses are not loopback.
inline bool is_loopback(const IpAddress& ip) {
    if (!ip.v6) return ip.octets[0] == 127;
    for (size_t i = 0; i < 15; ++i)
        if (ip.octets[i] != 0) return false;
    return ip.octets[15] == 1;
}

}  // namespace corvane::config
