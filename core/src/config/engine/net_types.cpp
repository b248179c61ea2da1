#include "config/engine/net_types.hpp"

#include <arpa/inet.h>

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace corvane::config {

std::optional<IpAddress> IpAddress::parse(std::string_view text) {
    if (text.empty() || text.size() > 45) return std::nullopt;
    std::string s(text);
    IpAddress ip;
    if (inet_pton(AF_INET, s.c_str(), ip.bytes.data()) == 1) return ip;
    if (inet_pton(AF_INET6, s.c_str(), ip.bytes.data()) == 1) {
        ip.v6 = true;
        return ip;
    }
    return std::nullopt;
}

// IPv6 in the form of RFC 5952: lower-case hex, the first longest run of two
// or more zero groups as "::", and dotted decimal only after the IPv4-mapped
// prefix (the C library also writes the deprecated "::a.b.c.d" form).
std::string IpAddress::text() const {
    char buf[INET6_ADDRSTRLEN];
    const bool mapped = v6 && std::all_of(bytes.begin(), bytes.begin() + 10, [](uint8_t b) { return b == 0; }) &&
                        bytes[10] == 0xff && bytes[11] == 0xff;
    if (!v6 || mapped) {
        inet_ntop(v6 ? AF_INET6 : AF_INET, bytes.data(), buf, sizeof buf);
        return buf;
    }
    uint16_t groups[8];
    for (int i = 0; i < 8; ++i) groups[i] = uint16_t(bytes[2 * i] << 8 | bytes[2 * i + 1]);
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

std::optional<SocketAddress> SocketAddress::parse(std::string_view text) {
    size_t colon = text.rfind(':');
    if (colon == std::string_view::npos) return std::nullopt;
    std::string_view host = text.substr(0, colon);
    std::string_view port = text.substr(colon + 1);
    bool bracketed = host.size() >= 2 && host.front() == '[' && host.back() == ']';
    if (bracketed) host = host.substr(1, host.size() - 2);
    if (port.empty() || port.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    SocketAddress out;
    auto r = std::from_chars(port.data(), port.data() + port.size(), out.port);
    if (r.ec != std::errc()) return std::nullopt;
    auto ip = IpAddress::parse(host);
    if (!ip || ip->v6 != bracketed) return std::nullopt;
    out.ip = *ip;
    return out;
}

std::string SocketAddress::text() const {
    std::string out;
    if (ip.v6) out += '[';
    out += ip.text();
    if (ip.v6) out += ']';
    out += ':';
    out += std::to_string(port);
    return out;
}

std::optional<IpNetwork> IpNetwork::parse(std::string_view text) {
    size_t slash = text.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    auto ip = IpAddress::parse(text.substr(0, slash));
    std::string_view len = text.substr(slash + 1);
    if (!ip || len.empty() || len.size() > 3 || len.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    unsigned prefix = 0;
    std::from_chars(len.data(), len.data() + len.size(), prefix);
    if (prefix > (ip->v6 ? 128u : 32u)) return std::nullopt;
    return IpNetwork{*ip, uint8_t(prefix)};
}

std::string IpNetwork::text() const { return addr.text() + "/" + std::to_string(prefix); }

bool IpNetwork::contains(const IpAddress& ip) const {
    if (ip.v6 != addr.v6) return false;
    unsigned bits = prefix;
    for (size_t i = 0; bits > 0; ++i) {
        unsigned take = bits >= 8 ? 8 : bits;
        uint8_t mask = uint8_t(0xFF << (8 - take));
        if ((ip.bytes[i] & mask) != (addr.bytes[i] & mask)) return false;
        bits -= take;
    }
    return true;
}

}  // namespace corvane::config
