#pragma once
// An IP address as plain octets, shared by the shell's internal-address test
// and the sitemap fetcher's reserved-address guard.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// An IPv4 (4 octets) or IPv6 (16 octets) address, without scope.
struct IpAddr {
    bool v6 = false;
    std::array<uint8_t, 16> octets{};  // IPv4 uses the first four

    static IpAddr v4_from(uint8_t a, uint8_t b, uint8_t c, uint8_t d);
    static std::optional<IpAddr> parse(std::string_view text);  // no brackets, no zone

    // The IPv4 address embedded in an IPv4-mapped IPv6 address (::ffff:a.b.c.d).
    std::optional<IpAddr> mapped_v4() const;

    // "a.b.c.d", or the compressed IPv6 text.
    std::string to_string() const;

    friend bool operator==(const IpAddr&, const IpAddr&) = default;
};

}  // namespace corvane
