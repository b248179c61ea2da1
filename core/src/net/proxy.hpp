#pragma once
// Proxy selection from the environment: HTTPS_PROXY (https URLs) or
// HTTP_PROXY (http URLs), else ALL_PROXY; NO_PROXY exempts hosts. For each
// variable the upper-case name is read first, then the lower-case one; empty
// values count as unset. None is used when REQUEST_METHOD is set (a CGI
// script must not take a proxy from a request's "Proxy:" header).
#include <functional>
#include <optional>
#include <string>

#include "net/url.hpp"
#include "util/error.hpp"

namespace corvane::net {

struct ProxyEnvironment {
    std::optional<std::string> all_proxy, http_proxy, https_proxy, no_proxy;
    bool cgi = false;  // REQUEST_METHOD is set

    // Reads the variables through `getenv` (the process environment by default).
    static ProxyEnvironment read(const std::function<const char*(const char*)>& getenv);
    static ProxyEnvironment from_process();
};

// True when a NO_PROXY list exempts `host` (ASCII lower case, IPv6 unbracketed):
// "*" exempts everything; an entry is a domain (matching itself and its
// subdomains, a leading "." or "*." ignored), an IP address or an IP network
// in CIDR form; an optional ":port" on an entry is ignored.
bool no_proxy_matches(std::string_view no_proxy, std::string_view host);

// The proxy for a request to `target`, or nullopt for a direct connection.
// Fails when the chosen variable holds no usable http:// proxy URL.
Result<std::optional<Target>> select_proxy(const ProxyEnvironment& env, const Target& target);

}  // namespace corvane::net
