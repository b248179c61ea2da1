#include "net/url.hpp"

#include <idn2.h>

#include <boost/url/parse.hpp>
#include <boost/url/url_view.hpp>
#include <cstdlib>

namespace corvane::net {
namespace {

uint16_t default_port(std::string_view scheme) { return scheme == "https" ? 443 : 80; }

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool is_ascii(std::string_view s) {
    for (unsigned char c : s)
        if (c >= 0x80) return false;
    return true;
}

// Raw non-ASCII bytes (an international host name, a path in UTF-8) are not
// URI characters; percent-encoded they are, and the host is mapped back below.
std::string encode_non_ascii(std::string_view url) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : url) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}

}  // namespace

Result<std::string> ascii_host(std::string_view host) {
    if (host.empty()) return fail("empty host");
    std::string out;
    if (is_ascii(host)) {
        out.assign(host);
    } else {
        std::string input(host);
        char* mapped = nullptr;
        int rc = idn2_lookup_u8(reinterpret_cast<const uint8_t*>(input.c_str()),
                                reinterpret_cast<uint8_t**>(&mapped), IDN2_NONTRANSITIONAL);
        if (rc != IDN2_OK) return fail(Error("invalid international host name").caused_by(idn2_strerror(rc)));
        out = mapped;
        idn2_free(mapped);
    }
    for (char& c : out) c = ascii_lower(c);
    for (unsigned char c : out)
        if (c <= 0x20 || c == 0x7f || c == '/' || c == '?' || c == '#' || c == '@' || c == '\\')
            return fail("invalid character in host name");
    return out;
}

std::string Target::authority(bool with_port) const {
    std::string a = host.find(':') != std::string::npos ? "[" + host + "]" : host;
    if (with_port || port != default_port(scheme)) a += ":" + std::to_string(port);
    return a;
}

std::string Target::to_string() const { return scheme + "://" + authority() + path_and_query; }

Result<Target> parse_target(std::string_view url) {
    auto invalid = [&](std::string reason) {
        return fail(Error("invalid URL: " + std::string(url)).caused_by(std::move(reason)));
    };
    const std::string encoded = encode_non_ascii(url);
    auto parsed = boost::urls::parse_uri(encoded);
    if (!parsed) return invalid(parsed.error().message());
    const boost::urls::url_view& u = *parsed;
    Target t;
    t.scheme = std::string(u.scheme());
    for (char& c : t.scheme) c = ascii_lower(c);
    if (t.scheme != "http" && t.scheme != "https") return invalid("unsupported scheme '" + t.scheme + "'");
    if (!u.has_authority()) return invalid("no host");
    switch (u.host_type()) {
        case boost::urls::host_type::ipv4:
            t.host = u.host_ipv4_address().to_string();
            t.host_is_ip = true;
            break;
        case boost::urls::host_type::ipv6:
            t.host = u.host_ipv6_address().to_string();
            t.host_is_ip = true;
            break;
        case boost::urls::host_type::name: {
            auto host = ascii_host(u.host());
            if (!host) return invalid(host.error().joined());
            t.host = std::move(*host);
            break;
        }
        default:
            return invalid("unsupported host");
    }
    if (t.host.empty()) return invalid("empty host");
    if (u.has_port() && !u.port().empty()) {
        std::string_view digits = u.port();
        unsigned long n = 0;
        for (char c : digits) {
            n = n * 10 + static_cast<unsigned long>(c - '0');
            if (n > 65535) return invalid("invalid port");
        }
        if (n == 0) return invalid("invalid port");
        t.port = static_cast<uint16_t>(n);
    } else {
        t.port = default_port(t.scheme);
    }
    std::string target(u.encoded_target());
    t.path_and_query = target.empty() || target[0] != '/' ? "/" + target : target;
    if (u.has_userinfo()) {
        t.user = std::string(u.user());
        t.password = std::string(u.password());
    }
    return t;
}

}  // namespace corvane::net
