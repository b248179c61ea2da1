#include "commands/utils/ip.hpp"

#include <cstring>

namespace corvane::cli {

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
    if (auto v4 = ip.mapped_v4()) return v4_internal(v4->octets.data());
    return false;
}

}  // namespace corvane::cli
