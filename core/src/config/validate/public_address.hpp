#pragma once
// Whether a bind address is reachable from the public internet: not the
// unspecified address, loopback, a private (RFC 1918, fc00::/7), link-local
// or shared (100.64.0.0/10) range. An IPv4-mapped IPv6 address is judged by
// its IPv4 part. The unspecified addresses are neither public nor loopback.
#include "config/engine/net_types.hpp"

namespace corvane::config {

bool is_public_address(const IpAddress& ip);

}  // namespace corvane::config
