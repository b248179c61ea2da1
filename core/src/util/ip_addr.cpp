#include "util/ip_addr.hpp"

#include <arpa/inet.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>

namespace corvane {

IpAddr IpAddr::v4_from(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    IpAddr ip;
    ip.octets[0] = a, ip.octets[1] = b, ip.octets[2] = c, ip.octets[3] = d;
    return ip;
}

std::optional<IpAddr> IpAddr::parse(std::string_view text) {
    if (text.empty() || text.size() > INET6_ADDRSTRLEN) return std::nullopt;
    std::string s(text);
    IpAddr ip;
    if (inet_pton(AF_INET, s.c_str(), ip.octets.data()) == 1) return ip;
    ip.v6 = true;
    if (inet_pton(AF_INET6, s.c_str(), ip.octets.data()) == 1) return ip;
    return std::nullopt;
}

std::optional<IpAddr> IpAddr::mapped_v4() const {
    static const uint8_t zeros[10] = {};
    if (!v6 || std::memcmp(octets.data(), zeros, 10) != 0 || octets[10] != 0xFF ||
        octets[11] != 0xFF)
        return std::nullopt;
    return v4_from(octets[12], octets[13], octets[14], octets[15]);
}

// IPv6 in the form of RFC 5952: lower-case hex, the first longest run of two
// or more zero groups as "::", and dotted decimal only after the IPv4-mapped
// prefix (the C library also writes the deprecated "::a.b.c.d" form).
std::string IpAddr::text() const {
    char buf[INET6_ADDRSTRLEN] = {};
    const bool mapped =
        v6 && std::all_of(octets.begin(), octets.begin() + 10, [](uint8_t b) { return b == 0; }) &&
        octets[10] == 0xff && octets[11] == 0xff;
    if (!v6 || mapped) {
        inet_ntop(v6 ? AF_INET6 : AF_INET, octets.data(), buf, sizeof buf);
        return buf;
    }
    uint16_t groups[8];
    for (int i = 0; i < 8; ++i) groups[i] = uint16_t(octets[2 * i] << 8 | octets[2 * i + 1]);
    int best = -1, best_len = 1;
    for (int i = 0; i < 8;) {
        int j = i;
        while (j < 8 && groups[j] == 0) ++j;
        if (j - i > best_len) best = i, best_len = j - i;
        i = j == i ? i + 1 : j;
    }
    std::string out;
    for (int i = 0; i < 8; ++i) {
        if (i == best) {
            out += "::";
            i += best_len - 1;
            continue;
        }
        if (!out.empty() && out.back() != ':') out += ':';
        std::snprintf(buf, sizeof buf, "%x", groups[i]);
        out += buf;
    }
    return out;
}

namespace {
std::optional<uint16_t> parse_port(std::string_view digits) {
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    uint16_t port = 0;
    auto r = std::from_chars(digits.data(), digits.data() + digits.size(), port);
    if (r.ec != std::errc()) return std::nullopt;
    return port;
}
}  // namespace

std::optional<HostPort> HostPort::parse(std::string_view text) {
    if (!text.empty() && text.front() == '[') {
        const size_t close = text.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        auto ip = IpAddr::parse(text.substr(1, close - 1));
        if (!ip || !ip->v6) return std::nullopt;
        HostPort out{*ip, std::nullopt, true};
        std::string_view rest = text.substr(close + 1);
        if (rest.empty()) return out;
        if (rest.front() != ':' || !(out.port = parse_port(rest.substr(1)))) return std::nullopt;
        return out;
    }
    if (auto ip = IpAddr::parse(text)) return HostPort{*ip, std::nullopt, false};
    const size_t colon = text.rfind(':');
    if (colon == std::string_view::npos) return std::nullopt;
    auto ip = IpAddr::parse(text.substr(0, colon));
    auto port = parse_port(text.substr(colon + 1));
    if (!ip || ip->v6 || !port) return std::nullopt;
    return HostPort{*ip, port, false};
}

std::optional<SocketAddr> SocketAddr::parse(std::string_view text) {
    auto hp = HostPort::parse(text);
    if (!hp || !hp->port || hp->ip.v6 != hp->bracketed) return std::nullopt;
    return SocketAddr{hp->ip, *hp->port};
}

std::string SocketAddr::text() const {
    std::string out = ip.v6 ? "[" + ip.text() + "]" : ip.text();
    out += ':';
    out += std::to_string(port);
    return out;
}

std::optional<IpNetwork> IpNetwork::parse(std::string_view text) {
    size_t slash = text.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    auto ip = IpAddr::parse(text.substr(0, slash));
    std::string_view len = text.substr(slash + 1);
    if (!ip || len.empty() || len.size() > 3 ||
        len.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    unsigned prefix = 0;
    std::from_chars(len.data(), len.data() + len.size(), prefix);
    if (prefix > (ip->v6 ? 128u : 32u)) return std::nullopt;
    return IpNetwork{*ip, uint8_t(prefix)};
}

std::string IpNetwork::text() const { return addr.text() + "/" + std::to_string(prefix); }

bool IpNetwork::contains(const IpAddr& ip) const {
    if (ip.v6 != addr.v6) return false;
    unsigned bits = prefix;
    for (size_t i = 0; bits > 0; ++i) {
        unsigned take = bits >= 8 ? 8 : bits;
        uint8_t mask = uint8_t(0xFF << (8 - take));
        if ((ip.octets[i] & mask) != (addr.octets[i] & mask)) return false;
        bits -= take;
    }
    return true;
}

}  // namespace corvane
