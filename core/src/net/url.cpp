#include "net/url.hpp"

#include "net/whatwg/percent.hpp"
#include "net/whatwg/url.hpp"
#include "util/url_redaction.hpp"

namespace corvane::net {
namespace {

uint16_t default_port(std::string_view scheme) { return scheme == "https" ? 443 : 80; }

}  // namespace

std::string Target::authority(bool with_port) const {
    std::string a = host.find(':') != std::string::npos ? "[" + host + "]" : host;
    if (with_port || port != default_port(scheme)) a += ":" + std::to_string(port);
    return a;
}

std::string Target::to_string() const { return scheme + "://" + authority() + path_and_query; }

Result<Target> parse_target(std::string_view url) {
    // The URL is echoed without its password (it may be the admin URL) and
    // with its control characters escaped.
    auto invalid = [&](std::string reason) {
        return fail(Error("invalid URL: " + shown_url(url)).caused_by(std::move(reason)));
    };
    auto parsed = whatwg::parse(url);
    if (!parsed) return invalid(parsed.error().message());
    const whatwg::Url& u = *parsed;
    if (u.scheme != "http" && u.scheme != "https")
        return invalid("unsupported scheme '" + u.scheme + "'");
    // A special URL always has a non-empty host.
    Target t;
    t.scheme = u.scheme;
    t.host_is_ip = u.host->is_ip();
    t.host = u.host->kind == whatwg::HostKind::ipv6 ? whatwg::serialize_ipv6(u.host->ipv6)
                                                    : u.host->serialize();
    t.port = u.port.value_or(default_port(u.scheme));
    if (t.port == 0) return invalid("port 0 cannot be connected to");
    t.path_and_query = u.pathname();
    if (u.query) t.path_and_query += "?" + *u.query;
    t.user = whatwg::percent_decode(u.username);
    t.password = whatwg::percent_decode(u.password);
    return t;
}

}  // namespace corvane::net
