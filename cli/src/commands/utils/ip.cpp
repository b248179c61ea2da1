#include "commands/utils/ip.hpp"

#include <arpa/inet.h>

#include <cstring>
#include <string>

namespace corvane::cli {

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

namespace {
bool v4_internal(const uint8_t* o) {
    const uint8_t a = o[0], b = o[1], c = o[2], d = o[3];
    if (a == 10 || a == 127) return true;
    if (a == 172 && (b & 0xF0) == 16) return true;
    if (a == 192 && b == 168) return true;
    if (a == 169 && b == 254) return true;
    if (a == 0 && b == 0 && c == 0 && d == 0) return true;
    if (a == 255 && b == 255 && c == 255 && d == 255) return true;
    if (a == 192 && b == 0 && c == 2) return true;
    if (a == 198 && b == 51 && c == 100) return true;
    if (a == 203 && b == 0 && c == 113) return true;
    return false;
}
}  // namespace

bool is_private_or_internal_ip(const IpAddr& ip) {
    if (!ip.v6) return v4_internal(ip.octets.data());
    const uint8_t* o = ip.octets.data();
    static const uint8_t zeros[16] = {};
    if (std::memcmp(o, zeros, 15) == 0 && (o[15] == 0 || o[15] == 1)) return true;
    if ((o[0] & 0xFE) == 0xFC) return true;
    if (std::memcmp(o, zeros, 10) == 0 && o[10] == 0xFF && o[11] == 0xFF) return v4_internal(o + 12);
    return false;
}

}  // namespace corvane::cli
