/*
 * Turns a Route into a ready Connection. establish picks addresses: pinned ones for a direct
 * request, a literal IP, or a cancellable DNS lookup of the origin or of the proxy. It tries them
 * in order over TCP, opens a CONNECT tunnel when an https origin is reached through a proxy, and
 * then runs TLS with the origin. Failures are thrown through throw_failure with a cause, while a
 * cancelled wait is rethrown as operation_aborted, so a caller's timeout is not reported as a
 * network error.
 */
#include "net/connect.hpp"

#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>

#include "net/async_util.hpp"
#include "util/ip_addr.hpp"

namespace corvane::net {
namespace {

namespace http = boost::beast::http;
using asio::use_awaitable;

// Name resolution that a cancellation ends at once: the system resolver runs
// on Asio's resolver thread and cannot be interrupted, so the coroutine waits
// on a timer that the lookup's completion wakes.
asio::awaitable<std::vector<tcp::endpoint>> resolve(const std::string& host, uint16_t port) {
    auto ex = co_await asio::this_coro::executor;
    // The handler holds the State through a shared_ptr, so the resolver and timer outlive the
    // coroutine if it leaves before the lookup completes.
    struct State {
        explicit State(const asio::any_io_executor& ex)
            : resolver(ex), wake(ex, asio::steady_timer::time_point::max()) {}
        tcp::resolver resolver;
        asio::steady_timer wake;
        bool done = false;
        boost::system::error_code ec;
        std::vector<tcp::endpoint> endpoints;
    };
    auto state = std::make_shared<State>(ex);
    state->resolver.async_resolve(
        host, std::to_string(port),
        [state](const boost::system::error_code& ec, tcp::resolver::results_type results) {
            // done is set before the wake, so the waiter can tell a finished lookup from a
            // cancellation of its own wait.
            state->done = true;
            state->ec = ec;
            for (const auto& r : results) state->endpoints.push_back(r.endpoint());
            state->wake.cancel();
        });
    // On any exit before completion, cancellation included, the lookup is abandoned; its handler
    // then runs with operation_aborted and touches only the shared State.
    struct CancelPending {
        State& s;
        ~CancelPending() {
            if (!s.done) s.resolver.cancel();
        }
    } cancel_pending{*state};
    boost::system::error_code wait_ec;
    co_await state->wake.async_wait(asio::redirect_error(use_awaitable, wait_ec));
    // The wait ended without the handler having run, so the coroutine itself was cancelled.
    if (!state->done) throw boost::system::system_error(asio::error::operation_aborted);
    if (state->ec)
        throw_failure(Error("cannot resolve host " + host).caused_by(describe_error(state->ec)));
    // A successful lookup with no results is also a failure.
    if (state->endpoints.empty())
        throw_failure(Error("cannot resolve host " + host).caused_by("no addresses"));
    co_return state->endpoints;
}

asio::awaitable<std::vector<tcp::endpoint>> endpoints_for(const Route& route,
                                                          const ConnectSettings& settings) {
    // With a proxy, TCP goes to the proxy and the origin is reached through it.
    const Target& dial = route.proxy ? *route.proxy : route.origin;
    if (!route.proxy && settings.pinned) {
        if (auto fixed = settings.pinned(route.origin.host)) {
            std::vector<tcp::endpoint> eps;
            for (const auto& text : *fixed) {
                auto ep = parse_socket_address(text, route.origin.port);
                if (!ep)
                    throw_failure(
                        Error("invalid fixed address " + text + " for " + route.origin.host));
                eps.push_back(*ep);
            }
            // An empty pinned list is an error, not a fallback to DNS.
            if (eps.empty()) throw_failure(Error("no fixed address for " + route.origin.host));
            co_return eps;
        }
    }
    if (dial.host_is_ip)
        co_return std::vector<tcp::endpoint>{
            tcp::endpoint(asio::ip::make_address(dial.host), dial.port)};
    co_return co_await resolve(dial.host, dial.port);
}

// Tries each address in turn; the last failure is reported.
asio::awaitable<std::unique_ptr<Connection>> connect_tcp(
    const std::vector<tcp::endpoint>& endpoints) {
    auto ex = co_await asio::this_coro::executor;
    boost::system::error_code last;
    std::string last_peer;
    for (const auto& ep : endpoints) {
        // A fresh socket is used for each attempt.
        tcp::socket socket(ex);
        boost::system::error_code ec;
        co_await socket.async_connect(ep, asio::redirect_error(use_awaitable, ec));
        // Cancellation ends the loop at once instead of trying the remaining addresses.
        if (ec == asio::error::operation_aborted) throw boost::system::system_error(ec);
        if (!ec) {
            // A failure to set TCP_NODELAY is ignored: ec is not checked again.
            socket.set_option(tcp::no_delay(true), ec);
            co_return std::make_unique<Connection>(std::move(socket), socket_address_text(ep));
        }
        // Only the last error is kept: if the first address is refused and the second times out,
        // the timeout and the second peer are reported.
        last = ec;
        last_peer = socket_address_text(ep);
    }
    throw_failure(Error("tcp connect error (" + last_peer + ")").caused_by(describe_error(last)));
}

asio::awaitable<void> open_tunnel(Connection& conn, const Target& origin, const Target& proxy) {
    std::string authority = origin.authority(true);
    http::request<http::empty_body> req{http::verb::connect, authority, 11};
    req.set(http::field::host, authority);
    // A Proxy-Authorization header is sent only when the proxy URL carries user information.
    if (auto auth = proxy_authorization(proxy)) req.set(http::field::proxy_authorization, *auth);
    tcp::socket& socket = conn.socket();
    co_await http::async_write(socket, req, use_awaitable);
    http::response_parser<http::empty_body> parser;
    parser.skip(true);  // a CONNECT answer has no body
    // The header read goes through conn.buffer and may take in bytes beyond the header.
    co_await http::async_read_header(socket, conn.buffer, parser, use_awaitable);
    unsigned status = parser.get().result_int();
    // Any non-2xx answer, 407 included, refuses the tunnel and is reported with its status and
    // reason.
    if (status < 200 || status > 299)
        throw_failure(
            Error("proxy refused the tunnel to " + authority)
                .caused_by(std::to_string(status) + " " + std::string(parser.get().reason())));
    // The TLS handshake reads from the socket, not from conn.buffer, so bytes already buffered
    // here would never reach it.
    if (conn.buffer.size() != 0) throw_failure(Error("proxy sent data before the tunnel was used"));
}

asio::awaitable<void> handshake(Connection& conn, const Target& origin, TlsContext& ctx) {
    // ready() must succeed before any TLS stream is made; its error is thrown as is.
    if (auto roots = ctx.ready(); !roots) throw_failure(std::move(roots).error());
    TlsStream& tls = conn.start_tls(*ctx.ssl);
    SSL* ssl = tls.native_handle();
    // SNI is sent only for host names; an IP literal gets none.
    if (!origin.host_is_ip && SSL_set_tlsext_host_name(ssl, origin.host.c_str()) != 1)
        throw_failure(Error("cannot set the TLS server name").caused_by(openssl_error_text()));
    // Peer name checks are set only when verifying. An IP literal is matched as an address, a name
    // as a host, and partial wildcards such as "w*.example.com" are refused.
    if (ctx.verify) {
        X509_VERIFY_PARAM* param = SSL_get0_param(ssl);
        X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
        int ok = origin.host_is_ip
                     ? X509_VERIFY_PARAM_set1_ip_asc(param, origin.host.c_str())
                     : X509_VERIFY_PARAM_set1_host(param, origin.host.c_str(), origin.host.size());
        if (ok != 1)
            throw_failure(Error("cannot set the TLS peer name").caused_by(openssl_error_text()));
    }
    boost::system::error_code ec;
    co_await tls.async_handshake(asio::ssl::stream_base::client,
                                 asio::redirect_error(use_awaitable, ec));
    if (ec == asio::error::operation_aborted) throw boost::system::system_error(ec);
    if (ec) {
        long verify = SSL_get_verify_result(ssl);
        Error e("TLS handshake with " + origin.authority(true) + " failed");
        // A failed certificate check is reported with its verify reason, which says more than the
        // handshake error.
        if (ctx.verify && verify != X509_V_OK)
            throw_failure(std::move(e).caused_by(std::string("certificate verify failed: ") +
                                                 X509_verify_cert_error_string(verify)));
        throw_failure(std::move(e).caused_by(describe_error(ec)));
    }
    const unsigned char* proto = nullptr;
    unsigned proto_len = 0;
    // When no protocol was selected the length stays 0, so alpn becomes empty.
    SSL_get0_alpn_selected(ssl, &proto, &proto_len);
    conn.alpn.assign(reinterpret_cast<const char*>(proto), proto_len);
}

}  // namespace

// Scheme plus authority, with the proxy's authority and user added when proxied, so connections
// made for different proxy users are never shared.
std::string Route::pool_key() const {
    std::string key = origin.scheme + "://" + origin.authority(true);
    if (proxy) key += " via " + proxy->authority(true) + " " + proxy->user;
    return key;
}

std::optional<std::string> proxy_authorization(const Target& proxy) {
    // Both empty means no header. If only one is set it is still encoded, e.g. user "u" with no
    // password gives "u:".
    if (proxy.user.empty() && proxy.password.empty()) return std::nullopt;
    std::string plain = proxy.user + ":" + proxy.password;
    // Base64 gives 4 bytes per 3 input bytes rounded up, and EVP_EncodeBlock adds a NUL: "u:p"
    // needs 5 bytes and returns n = 4, and the resize drops the NUL.
    std::string encoded(4 * ((plain.size() + 2) / 3) + 1, '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()),
                            reinterpret_cast<const unsigned char*>(plain.data()),
                            static_cast<int>(plain.size()));
    encoded.resize(static_cast<size_t>(n));
    return "Basic " + encoded;
}

std::optional<tcp::endpoint> parse_socket_address(std::string_view text, uint16_t default_port) {
    auto address = HostPort::parse(text);
    // port is optional, and the comparison with 0 is false when it is absent, so only an explicit
    // zero is rejected; an absent port takes default_port below.
    if (!address || address->port == 0) return std::nullopt;
    const auto& o = address->ip.octets;
    asio::ip::address ip;
    if (address->ip.v6) {
        asio::ip::address_v6::bytes_type bytes;
        std::copy(o.begin(), o.end(), bytes.begin());
        ip = asio::ip::address_v6(bytes);
    } else {
        // An IPv4 address uses only the first four octets.
        ip = asio::ip::address_v4(asio::ip::address_v4::bytes_type{o[0], o[1], o[2], o[3]});
    }
    return tcp::endpoint(ip, address->port.value_or(default_port));
}

asio::awaitable<std::unique_ptr<Connection>> establish(const Route& route,
                                                       const ConnectSettings& settings) {
    auto endpoints = co_await endpoints_for(route, settings);
    auto conn = co_await connect_tcp(endpoints);
    // Plain http through a proxy needs no tunnel; it is sent in absolute form instead.
    if (route.proxy && route.origin.is_https())
        co_await open_tunnel(*conn, route.origin, *route.proxy);
    // Inside a tunnel the TLS session is with the origin, not with the proxy.
    if (route.origin.is_https()) co_await handshake(*conn, route.origin, *settings.tls);
    co_return conn;
}

}  // namespace corvane::net
