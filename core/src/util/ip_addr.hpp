#pragma once
// IP addresses, socket addresses and networks as plain octets: the one parser
// of address texts, shared by the configuration values, the connector's fixed
// addresses and the table of internal addresses that the sitemap URL
// pre-check and the sitemap fetcher's guard read.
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
    // Dotted IPv4 or textual IPv6 (no brackets, no zone).
    static std::optional<IpAddr> parse(std::string_view text);

    // The IPv4 address embedded in an IPv4-mapped IPv6 address (::ffff:a.b.c.d).
    std::optional<IpAddr> mapped_v4() const;

    // "a.b.c.d", or the compressed IPv6 text.
    std::string text() const;

    friend bool operator==(const IpAddr&, const IpAddr&) = default;
};

// An address with a port that may be left out: "a.b.c.d", "a.b.c.d:p", "v6",
// "[v6]" and "[v6]:p". Brackets hold an IPv6 address only; the port is
// decimal digits within 0-65535.
struct HostPort {
    IpAddr ip;
    std::optional<uint16_t> port;
    bool bracketed = false;

    static std::optional<HostPort> parse(std::string_view text);
};

// "a.b.c.d:port" or "[v6]:port": the port is required, and an IPv6 address
// is always bracketed.
struct SocketAddr {
    IpAddr ip;
    uint16_t port = 0;

    static std::optional<SocketAddr> parse(std::string_view text);
    std::string text() const;
    friend bool operator==(const SocketAddr&, const SocketAddr&) = default;
};

struct IpNetwork {
    IpAddr addr;
    uint8_t prefix = 0;

    // "10.0.0.0/8", "fd00::/8"; the address is kept as written.
    static std::optional<IpNetwork> parse(std::string_view text);
    std::string text() const;  // "addr/len"
    bool contains(const IpAddr& ip) const;
    friend bool operator==(const IpNetwork&, const IpNetwork&) = default;
};

}  // namespace corvane
