#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

namespace corvane::cli {

// An IPv4 (4 octets) or IPv6 (16 octets) address, without scope.
struct IpAddr {
    bool v6 = false;
    std::array<uint8_t, 16> octets{};  // IPv4 uses the first four

    static IpAddr v4_from(uint8_t a, uint8_t b, uint8_t c, uint8_t d);
    static std::optional<IpAddr> parse(std::string_view text);  // no brackets, no zone
};

// True for loopback, private, link-local, unspecified, broadcast, documentation
// and unique-local addresses; an IPv4-mapped IPv6 address is judged by its IPv4
// part.
bool is_private_or_internal_ip(const IpAddr& ip);

}  // namespace corvane::cli
