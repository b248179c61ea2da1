#include "net/whatwg/host.hpp"

#include "net/whatwg/idna.hpp"
#include "net/whatwg/percent.hpp"

namespace corvane::net::whatwg {
namespace {

bool forbidden_host_code_point(char32_t c) {
    switch (c) {
        case 0x00:
        case 0x09:
        case 0x0A:
        case 0x0D:
        case ' ':
        case '#':
        case '/':
        case ':':
        case '<':
        case '>':
        case '?':
        case '@':
        case '[':
        case '\\':
        case ']':
        case '^':
        case '|':
            return true;
        default:
            return false;
    }
}

bool forbidden_domain_code_point(char32_t c) {
    return forbidden_host_code_point(c) || c <= 0x1F || c == '%' || c == 0x7F;
}

Result<Host> parse_opaque_host(std::u32string_view input) {
    Host host;
    host.kind = input.empty() ? HostKind::empty : HostKind::opaque;
    for (char32_t c : input) {
        if (forbidden_host_code_point(c)) return fail("host-invalid-code-point");
        percent_encode(host.name, c, EncodeSet::c0_control);
    }
    return host;
}

}  // namespace

std::string Host::serialize() const {
    switch (kind) {
        case HostKind::ipv4:
            return serialize_ipv4(ipv4);
        case HostKind::ipv6:
            return "[" + serialize_ipv6(ipv6) + "]";
        default:
            return name;
    }
}

Result<Host> parse_host(std::u32string_view input, bool is_opaque) {
    if (!input.empty() && input.front() == '[') {
        if (input.back() != ']' || input.size() < 2) return fail("IPv6-unclosed");
        auto pieces = parse_ipv6(input.substr(1, input.size() - 2));
        if (!pieces) return fail(std::move(pieces).error());
        Host host;
        host.kind = HostKind::ipv6;
        host.ipv6 = *pieces;
        return host;
    }
    if (is_opaque) return parse_opaque_host(input);
    if (input.empty()) return fail("host-missing");
    const std::string domain = percent_decode(to_utf8(input));
    auto ascii = domain_to_ascii(to_utf8(to_code_points(domain)));
    if (!ascii) return fail(std::move(ascii).error());
    for (unsigned char c : *ascii)
        if (forbidden_domain_code_point(c)) return fail("domain-invalid-code-point");
    Host host;
    if (ends_in_a_number(*ascii)) {
        auto v4 = parse_ipv4(*ascii);
        if (!v4) return fail(std::move(v4).error());
        host.kind = HostKind::ipv4;
        host.ipv4 = *v4;
        return host;
    }
    host.kind = HostKind::domain;
    host.name = std::move(*ascii);
    return host;
}

}  // namespace corvane::net::whatwg
