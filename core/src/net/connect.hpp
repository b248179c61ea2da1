#pragma once
// Opening a connection for a request: name resolution (or fixed addresses),
// TCP with TCP_NODELAY, an optional HTTP CONNECT tunnel through a proxy, and
// TLS with SNI, host verification and ALPN. Throws on failure (see
// async_util.hpp); the caller bounds it with the connect timeout.
#include <boost/asio/awaitable.hpp>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/connection.hpp"
#include "net/tls_context.hpp"
#include "net/url.hpp"

namespace corvane::net {

// Where a request goes: the origin, and the proxy that carries it, if any.
struct Route {
    Target origin;
    std::optional<Target> proxy;

    // An http:// request through a proxy is sent to the proxy in absolute form;
    // https:// goes through a CONNECT tunnel.
    bool absolute_form() const { return proxy && !origin.is_https(); }
    // The key of the connection pool: connections are shared only between
    // requests with the same key.
    std::string pool_key() const;
};

using PinnedAddresses =
    std::function<std::optional<std::vector<std::string>>(std::string_view host)>;

struct ConnectSettings {
    std::shared_ptr<TlsContext> tls;
    PinnedAddresses pinned;
};

// "Basic <base64(user:password)>" for a proxy URL with user information.
std::optional<std::string> proxy_authorization(const Target& proxy);

asio::awaitable<std::unique_ptr<Connection>> establish(const Route& route,
                                                       const ConnectSettings& settings);

// Parses a fixed address ("1.2.3.4:443", "[::1]:80", or a bare address that
// takes `default_port`).
std::optional<tcp::endpoint> parse_socket_address(std::string_view text, uint16_t default_port);

}  // namespace corvane::net
