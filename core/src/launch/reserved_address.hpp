#pragma once
// The address ranges internal to a network, in one table read by two checks:
//  - the fetch guard, which no sitemap fetch may pass: loopback, private,
//    shared, link-local, documentation, benchmarking, multicast, reserved,
//    unique-local and the IPv4/IPv6 translation prefix; an IPv4-mapped IPv6
//    address is judged by its IPv4 part, except that the documentation ranges
//    are not reserved in that form;
//  - the sitemap URL pre-check, which looks at an address written in the URL
//    before any fetch: a narrower set (loopback, private, link-local, the
//    unspecified and broadcast addresses, documentation, unique-local), with an
//    IPv4-mapped IPv6 address judged by its whole IPv4 part, documentation
//    ranges included.
#include "util/ip_addr.hpp"

namespace corvane::launch {

// True when the fetch guard refuses the address.
bool is_reserved_address(const IpAddr& ip);

// True when the sitemap URL pre-check refuses the address.
bool is_private_or_internal_ip(const IpAddr& ip);

}  // namespace corvane::launch
