#pragma once
// The OpenSSL client context of an HTTP client: trust roots (the system's, or
// only the given ones), the client identity, verification on or off, and the
// ALPN offer.
#include <boost/asio/ssl/context.hpp>
#include <memory>
#include <optional>
#include <string>

#include "net/http_client.hpp"

namespace corvane::net {

// ALPN protocols offered on every TLS connection, in wire format: "h2" (the
// HTTP/2 engine), then "http/1.1".
inline constexpr std::string_view kAlpnOffer{"\x02h2\x08http/1.1", 12};

struct TlsContext {
    // Built when the client is built if it carries trusted roots or an identity
    // (their errors belong to the building); otherwise on the first TLS
    // connection, with the system roots: creating an OpenSSL context and
    // reading the system bundle cost milliseconds and megabytes that a command
    // which never speaks TLS should not pay.
    std::optional<boost::asio::ssl::context> ssl;
    bool verify = true;
    // The system roots are read on the first TLS connection too.
    bool system_roots_pending = false;

    // Builds what is still pending; the error when that fails (the system
    // roots cannot be read).
    Result<void> ready();
};

Result<std::shared_ptr<TlsContext>> make_tls_context(const TlsSettings& settings);

// The most specific text OpenSSL has for the last failure on this thread.
std::string openssl_error_text();

}  // namespace corvane::net
