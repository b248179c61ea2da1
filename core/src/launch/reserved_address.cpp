#include "launch/reserved_address.hpp"

#include <cstdint>

namespace corvane::launch {

namespace {
struct V4Range {
    uint32_t base;
    int prefix;
    bool documentation;  // not reserved when written in IPv4-mapped IPv6 form
};

constexpr uint32_t v4(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    return uint32_t{a} << 24 | uint32_t{b} << 16 | uint32_t{c} << 8 | d;
}

constexpr V4Range kV4Reserved[] = {
    {v4(0, 0, 0, 0), 32, false},      {v4(10, 0, 0, 0), 8, false},    {v4(100, 64, 0, 0), 10, false},
    {v4(127, 0, 0, 0), 8, false},     {v4(169, 254, 0, 0), 16, false}, {v4(172, 16, 0, 0), 12, false},
    {v4(192, 0, 0, 0), 24, false},    {v4(192, 0, 2, 0), 24, true},    {v4(192, 168, 0, 0), 16, false},
    {v4(198, 18, 0, 0), 15, false},   {v4(198, 51, 100, 0), 24, true}, {v4(203, 0, 113, 0), 24, true},
    {v4(224, 0, 0, 0), 4, false},     {v4(240, 0, 0, 0), 4, false},
};

bool in_range(uint32_t addr, uint32_t base, int prefix) {
    const uint32_t mask = prefix == 0 ? 0 : ~uint32_t{0} << (32 - prefix);
    return (addr & mask) == base;
}

bool v4_reserved(const IpAddr& ip, bool mapped) {
    const auto& o = ip.octets;
    const uint32_t addr = v4(o[0], o[1], o[2], o[3]);
    for (const auto& r : kV4Reserved)
        if (in_range(addr, r.base, r.prefix) && !(mapped && r.documentation)) return true;
    return false;
}

bool v6_reserved(const IpAddr& ip) {
    const auto& o = ip.octets;
    bool zero_prefix = true;  // the first fifteen octets are zero
    for (int i = 0; i < 15; ++i) zero_prefix = zero_prefix && o[i] == 0;
    if (zero_prefix && (o[15] == 0 || o[15] == 1)) return true;  // :: and ::1
    if ((o[0] & 0xFE) == 0xFC) return true;                      // fc00::/7
    if (o[0] == 0xFE && (o[1] & 0xC0) == 0x80) return true;      // fe80::/10
    if (o[0] == 0xFF) return true;                               // ff00::/8
    if (o[0] == 0x00 && o[1] == 0x64 && o[2] == 0xFF && o[3] == 0x9B) return true;  // 64:ff9b::/32
    if (auto mapped = ip.mapped_v4()) return v4_reserved(*mapped, true);
    return false;
}
}  // namespace

bool is_reserved_address(const IpAddr& ip) { return ip.v6 ? v6_reserved(ip) : v4_reserved(ip, false); }

}  // namespace corvane::launch
