#pragma once
// One transport connection of the client: a TCP socket, or TLS over it, with
// the read buffer that HTTP/1.1 parsing keeps between reads.
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <chrono>
#include <memory>
#include <string>
#include <variant>

namespace corvane::net {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using TlsStream = asio::ssl::stream<tcp::socket>;

// "127.0.0.1:80", "[::1]:443".
std::string socket_address_text(const tcp::endpoint& ep);

class Connection {
  public:
    Connection(tcp::socket socket, std::string peer)
        : stream_(std::move(socket)), peer_(std::move(peer)) {}

    // Moves the socket under a TLS stream (the handshake is the caller's).
    TlsStream& start_tls(asio::ssl::context& ctx);

    // Calls `f` with the stream requests are written to and answers read from.
    template <class F>
    decltype(auto) with_stream(F&& f) {
        return std::visit(
            [&](auto& s) -> decltype(auto) {
                if constexpr (std::is_same_v<std::decay_t<decltype(s)>, tcp::socket>)
                    return f(s);
                else
                    return f(*s);
            },
            stream_);
    }

    tcp::socket& socket();
    // The TLS stream, or nullptr on a plain connection.
    TlsStream* tls() {
        auto* t = std::get_if<std::unique_ptr<TlsStream>>(&stream_);
        return t ? t->get() : nullptr;
    }
    // True when an idle connection may carry another request: open, nothing
    // unread from the peer (a peer that closed or sent unasked bytes is not).
    bool reusable_when_idle();

    const std::string& peer() const { return peer_; }
    std::string alpn;  // the protocol selected by ALPN, empty when none
    boost::beast::flat_buffer buffer;
    std::chrono::steady_clock::time_point idle_since;

  private:
    std::variant<tcp::socket, std::unique_ptr<TlsStream>> stream_;
    std::string peer_;
};

}  // namespace corvane::net
