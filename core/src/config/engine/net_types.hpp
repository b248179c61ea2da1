#pragma once
// IP addresses, socket addresses and CIDR networks as configuration values.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvane::config {

struct IpAddress {
    bool v6 = false;
    std::array<uint8_t, 16> bytes{};  // IPv4 in the first four

    // Dotted IPv4 or textual IPv6 (no brackets, no zone).
    static std::optional<IpAddress> parse(std::string_view text);
    std::string text() const;
    friend bool operator==(const IpAddress&, const IpAddress&) = default;
};

struct SocketAddress {
    IpAddress ip;
    uint16_t port = 0;

    // "1.2.3.4:80" or "[::1]:80"; a host name is not accepted.
    static std::optional<SocketAddress> parse(std::string_view text);
    std::string text() const;
    friend bool operator==(const SocketAddress&, const SocketAddress&) = default;
};

struct IpNetwork {
    IpAddress addr;
    uint8_t prefix = 0;

    // "10.0.0.0/8", "fd00::/8"; the address is kept as written.
    static std::optional<IpNetwork> parse(std::string_view text);
    std::string text() const;  // "addr/len"
    bool contains(const IpAddress& ip) const;
    friend bool operator==(const IpNetwork&, const IpNetwork&) = default;
};

}  // namespace corvane::config
