#include "util/ip_addr.hpp"

#include <arpa/inet.h>

#include <cstring>

namespace corvane {

IpAddr IpAddr::v4_from(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    IpAddr ip;
    ip.octets[0] = a, ip.octets[1] = b, ip.octets[2] = c, ip.octets[3] = d;
    return ip;
}

std::optional<IpAddr> IpAddr::parse(std::string_view text) {
    std::string s(text);
    IpAddr ip;
    if (inet_pton(AF_INET, s.c_str(), ip.octets.data()) == 1) return ip;
    ip.v6 = true;
    if (inet_pton(AF_INET6, s.c_str(), ip.octets.data()) == 1) return ip;
    return std::nullopt;
}

std::optional<IpAddr> IpAddr::mapped_v4() const {
    static const uint8_t zeros[10] = {};
    if (!v6 || std::memcmp(octets.data(), zeros, 10) != 0 || octets[10] != 0xFF || octets[11] != 0xFF)
        return std::nullopt;
    return v4_from(octets[12], octets[13], octets[14], octets[15]);
}

std::string IpAddr::to_string() const {
    char buf[INET6_ADDRSTRLEN] = {};
    inet_ntop(v6 ? AF_INET6 : AF_INET, octets.data(), buf, sizeof buf);
    return buf;
}

}  // namespace corvane
