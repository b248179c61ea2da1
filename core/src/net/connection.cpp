/*
 * Formats endpoints as text, moves a Connection's socket under TLS, and decides whether an idle
 * connection can be reused by peeking at its socket without blocking.
 */
#include "net/connection.hpp"

#include <sys/socket.h>

#include <cerrno>

namespace corvane::net {

std::string socket_address_text(const tcp::endpoint& ep) {
    std::string addr = ep.address().to_string();
    if (ep.address().is_v6()) addr = "[" + addr + "]";
    return addr + ":" + std::to_string(ep.port());
}

TlsStream& Connection::start_tls(asio::ssl::context& ctx) {
    // std::get throws if the stream is already TLS. The reference stays valid after the move
    // because the unique_ptr keeps the stream at a fixed address.
    auto tls = std::make_unique<TlsStream>(std::move(std::get<tcp::socket>(stream_)), ctx);
    TlsStream& ref = *tls;
    stream_ = std::move(tls);
    return ref;
}

tcp::socket& Connection::socket() {
    if (auto* plain = std::get_if<tcp::socket>(&stream_)) return *plain;
    return std::get<std::unique_ptr<TlsStream>>(stream_)->next_layer();
}

bool Connection::reusable_when_idle() {
    tcp::socket& s = socket();
    if (!s.is_open() || buffer.size() != 0) return false;
    char byte;
    // A return of 0 means the peer closed and 1 means unasked bytes; only "would block" (nothing
    // pending) allows reuse.
    ssize_t n = ::recv(s.native_handle(), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
}

}  // namespace corvane::net
