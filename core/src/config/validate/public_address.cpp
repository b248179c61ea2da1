#include "config/validate/public_address.hpp"

#include <optional>

namespace corvane::config {
namespace {

bool in_v4(const IpAddress& ip, uint8_t a, uint8_t b, unsigned prefix) {
    const uint32_t addr = uint32_t(ip.octets[0]) << 24 | uint32_t(ip.octets[1]) << 16 |
                          uint32_t(ip.octets[2]) << 8 | ip.octets[3];
    const uint32_t net = uint32_t(a) << 24 | uint32_t(b) << 16;
    const uint32_t mask = prefix == 0 ? 0 : ~uint32_t(0) << (32 - prefix);
    return (addr & mask) == net;
}

bool public_v4(const IpAddress& ip) {
    const bool unspecified =
        ip.octets[0] == 0 && ip.octets[1] == 0 && ip.octets[2] == 0 && ip.octets[3] == 0;
    return !(unspecified || in_v4(ip, 127, 0, 8) || in_v4(ip, 10, 0, 8) || in_v4(ip, 172, 16, 12) ||
             in_v4(ip, 192, 168, 16) || in_v4(ip, 169, 254, 16) || in_v4(ip, 100, 64, 10));
}

}  // namespace

bool is_public_address(const IpAddress& ip) {
    if (!ip.v6) return public_v4(ip);
    if (std::optional<IpAddress> v4 = ip.mapped_v4()) return public_v4(*v4);
    bool zero_head = true;  // the first fifteen octets are zero
    for (size_t i = 0; i < 15; ++i) zero_head = zero_head && ip.octets[i] == 0;
    if (zero_head && ip.octets[15] <= 1) return false;                        // :: and ::1
    if ((ip.octets[0] & 0xfe) == 0xfc) return false;                          // fc00::/7
    if (ip.octets[0] == 0xfe && (ip.octets[1] & 0xc0) == 0x80) return false;  // fe80::/10
    return true;
}

}  // namespace corvane::config
