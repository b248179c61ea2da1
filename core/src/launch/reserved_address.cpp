#include "launch/reserved_address.hpp"

#include <array>
#include <cstdint>

namespace corvane::launch {

namespace {

// The checks that refuse a range.
enum Check : uint8_t {
    kFetchGuard = 1,
    kPreCheck = 2,
    kBoth = kFetchGuard | kPreCheck,
};

struct Range {
    std::array<uint8_t, 16> base;  // an IPv4 range uses the first four octets
    uint8_t prefix;
    uint8_t checks;
    bool documentation = false;  // not reserved for the fetch guard in IPv4-mapped form
};

constexpr Range kV4Ranges[] = {
    {{0, 0, 0, 0}, 32, kBoth},
    {{10}, 8, kBoth},
    {{100, 64}, 10, kFetchGuard},
    {{127}, 8, kBoth},
    {{169, 254}, 16, kBoth},
    {{172, 16}, 12, kBoth},
    {{192, 0, 0}, 24, kFetchGuard},
    {{192, 0, 2}, 24, kBoth, true},
    {{192, 168}, 16, kBoth},
    {{198, 18}, 15, kFetchGuard},
    {{198, 51, 100}, 24, kBoth, true},
    {{203, 0, 113}, 24, kBoth, true},
    {{224}, 4, kFetchGuard},
    {{240}, 4, kFetchGuard},
    {{255, 255, 255, 255}, 32, kPreCheck},  // the fetch guard has it in 240.0.0.0/4
};

constexpr Range kV6Ranges[] = {
    {{}, 128, kBoth},                                                // ::
    {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, 128, kBoth},  // ::1
    {{0xFC}, 7, kBoth},                                              // unique-local
    {{0xFE, 0x80}, 10, kFetchGuard},                                 // link-local
    {{0xFF}, 8, kFetchGuard},                                        // multicast
    {{0x00, 0x64, 0xFF, 0x9B}, 32, kFetchGuard},                     // IPv4/IPv6 translation
};

bool in_range(const std::array<uint8_t, 16>& octets, const Range& r) {
    int bits = r.prefix;
    for (size_t i = 0; bits > 0; ++i, bits -= 8) {
        const uint8_t mask = bits >= 8 ? 0xFF : static_cast<uint8_t>(0xFF << (8 - bits));
        if ((octets[i] & mask) != r.base[i]) return false;
    }
    return true;
}

// `mapped_form`: the IPv4 part of an IPv4-mapped IPv6 address, where the
// fetch guard leaves the documentation ranges out.
bool v4_refused(const IpAddr& ip, Check check, bool mapped_form) {
    const bool skip_documentation = mapped_form && check == kFetchGuard;
    for (const auto& r : kV4Ranges)
        if ((r.checks & check) && !(skip_documentation && r.documentation) &&
            in_range(ip.octets, r))
            return true;
    return false;
}

bool refused(const IpAddr& ip, Check check) {
    if (!ip.v6) return v4_refused(ip, check, false);
    for (const auto& r : kV6Ranges)
        if ((r.checks & check) && in_range(ip.octets, r)) return true;
    if (auto mapped = ip.mapped_v4()) return v4_refused(*mapped, check, true);
    return false;
}

}  // namespace

bool is_reserved_address(const IpAddr& ip) { return refused(ip, kFetchGuard); }

bool is_private_or_internal_ip(const IpAddr& ip) { return refused(ip, kPreCheck); }

}  // namespace corvane::launch
