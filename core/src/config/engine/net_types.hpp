#pragma once
// IP addresses, socket addresses and CIDR networks as configuration values:
// the shared address types, read and written by the codecs of codecs.hpp.
#include "util/ip_addr.hpp"

namespace corvane::config {

using IpAddress = corvane::IpAddr;
using SocketAddress = corvane::SocketAddr;
using IpNetwork = corvane::IpNetwork;

}  // namespace corvane::config
