#pragma once
#include "util/ip_addr.hpp"

namespace corvane::cli {

using corvane::IpAddr;

// True for loopback, private, link-local, unspecified, broadcast, documentation
// and unique-local addresses; an IPv4-mapped IPv6 address is judged by its IPv4
// part.
bool is_private_or_internal_ip(const IpAddr& ip);

}  // namespace corvane::cli
