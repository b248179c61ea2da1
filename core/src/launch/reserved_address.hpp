#pragma once
// The address ranges that sitemap fetches may never reach: loopback, private,
// shared, link-local, documentation, benchmarking, multicast, reserved,
// unique-local and the IPv4/IPv6 translation prefix.
#include "util/ip_addr.hpp"

namespace corvane::launch {

bool is_reserved_address(const IpAddr& ip);

}  // namespace corvane::launch
