#include "net/proxy.hpp"

#include <cstdlib>

#include "util/ascii_case.hpp"
#include "util/ip_addr.hpp"

namespace corvane::net {
namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// `text` as a CIDR network ("10.0.0.0/8") or an address, bracketed or not
// (the network of that one address).
std::optional<IpNetwork> parse_network(std::string_view text) {
    if (text.find('/') != std::string_view::npos) return IpNetwork::parse(text);
    if (text.size() >= 2 && text.front() == '[' && text.back() == ']')
        text = text.substr(1, text.size() - 2);
    auto ip = IpAddr::parse(text);
    if (!ip) return std::nullopt;
    return IpNetwork{*ip, uint8_t(ip->v6 ? 128 : 32)};
}

// Drops a ":port" suffix from a NO_PROXY entry that is not a bare IPv6 address.
std::string_view strip_port(std::string_view entry) {
    if (!entry.empty() && entry.front() == '[') {
        auto close = entry.find(']');
        return close == std::string_view::npos ? entry : entry.substr(0, close + 1);
    }
    auto colon = entry.rfind(':');
    if (colon != std::string_view::npos && entry.find(':') == colon) return entry.substr(0, colon);
    return entry;
}

}  // namespace

ProxyEnvironment ProxyEnvironment::read(const std::function<const char*(const char*)>& getenv) {
    auto var = [&](const char* upper, const char* lower_name) -> std::optional<std::string> {
        for (const char* name : {upper, lower_name}) {
            const char* v = getenv(name);
            if (v && *v) return std::string(v);
        }
        return std::nullopt;
    };
    ProxyEnvironment env;
    env.all_proxy = var("ALL_PROXY", "all_proxy");
    env.http_proxy = var("HTTP_PROXY", "http_proxy");
    env.https_proxy = var("HTTPS_PROXY", "https_proxy");
    env.no_proxy = var("NO_PROXY", "no_proxy");
    env.cgi = getenv("REQUEST_METHOD") != nullptr;
    return env;
}

ProxyEnvironment ProxyEnvironment::from_process() {
    return read([](const char* name) -> const char* { return std::getenv(name); });
}

bool no_proxy_matches(std::string_view no_proxy, std::string_view host) {
    auto host_ip = IpAddr::parse(host);
    while (!no_proxy.empty()) {
        auto comma = no_proxy.find(',');
        std::string_view entry = trim(no_proxy.substr(0, comma));
        no_proxy =
            comma == std::string_view::npos ? std::string_view{} : no_proxy.substr(comma + 1);
        if (entry.empty()) continue;
        if (entry == "*") return true;
        entry = strip_port(entry);
        if (auto net = parse_network(entry)) {
            if (host_ip && net->contains(*host_ip)) return true;
            continue;
        }
        std::string domain = ascii::lowered(entry);
        if (domain.rfind("*.", 0) == 0)
            domain.erase(0, 2);
        else if (!domain.empty() && domain.front() == '.')
            domain.erase(0, 1);
        if (domain.empty() || host_ip) continue;
        if (host == domain) return true;
        if (host.size() > domain.size() && host.substr(host.size() - domain.size()) == domain &&
            host[host.size() - domain.size() - 1] == '.')
            return true;
    }
    return false;
}

Result<std::optional<Target>> select_proxy(const ProxyEnvironment& env, const Target& target) {
    if (env.cgi) return std::optional<Target>{};
    const std::optional<std::string>& specific =
        target.is_https() ? env.https_proxy : env.http_proxy;
    const std::optional<std::string>& chosen = specific ? specific : env.all_proxy;
    if (!chosen) return std::optional<Target>{};
    if (env.no_proxy && no_proxy_matches(*env.no_proxy, target.host))
        return std::optional<Target>{};
    std::string text = *chosen;
    if (text.find("://") == std::string::npos) text = "http://" + text;
    auto proxy = parse_target(text);
    // The proxy URL may hold credentials: errors never repeat it.
    if (!proxy)
        return fail(
            Error("invalid proxy URL in the environment").caused_by(proxy.error().chain().back()));
    if (proxy->scheme != "http")
        return fail("unsupported proxy URL in the environment: only http:// proxies are supported");
    return std::optional<Target>{std::move(*proxy)};
}

}  // namespace corvane::net
