#pragma once
// The host of a URL: a domain (IDNA-mapped, ASCII lower case), an IPv4 or
// IPv6 address, an opaque host (non-special schemes) or the empty host.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "util/error.hpp"

namespace corvane::net::whatwg {

enum class HostKind { domain, ipv4, ipv6, opaque, empty };

struct Host {
    HostKind kind = HostKind::empty;
    std::string name;  // domain or opaque host
    uint32_t ipv4 = 0;
    std::array<uint16_t, 8> ipv6{};

    bool is_ip() const { return kind == HostKind::ipv4 || kind == HostKind::ipv6; }
    // The host serializer: dotted decimal, compressed IPv6 in brackets, or the name.
    std::string serialize() const;
    friend bool operator==(const Host&, const Host&) = default;
};

// The host parser. `input` is a string of code points; `is_opaque` is true
// for URLs of a non-special scheme. Failures carry the validation error name.
Result<Host> parse_host(std::u32string_view input, bool is_opaque);

// The IPv4 and IPv6 parts of the host parser, exposed for their tests.
Result<uint32_t> parse_ipv4(std::string_view input);
Result<std::array<uint16_t, 8>> parse_ipv6(std::u32string_view input);
bool ends_in_a_number(std::string_view domain);
std::string serialize_ipv4(uint32_t address);
std::string serialize_ipv6(const std::array<uint16_t, 8>& pieces);

}  // namespace corvane::net::whatwg
