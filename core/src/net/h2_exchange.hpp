#pragma once
// One request over an HTTP/2 connection of the pool: the request head turned
// into the engine's form, dispatch serialised per connection (poll_ready,
// send_request), the body pumped through the stream's flow control while the
// response's head is awaited, and the response read from the stream with its
// capacity released chunk by chunk.
#include <boost/asio/awaitable.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/span_body.hpp>
#include <memory>
#include <string>
#include <vector>

#include "net/async_util.hpp"
#include "net/h2_connection.hpp"
#include "net/response_body.hpp"
#include "net/url.hpp"

namespace corvane::net {

// A pooled HTTP/2 connection: the shell and the request handle that opens
// streams on it. Requests take turns through `poll_ready` and `send_request`.
struct H2Entry {
    H2Entry(std::shared_ptr<H2Connection> c, h2::SendRequest s)
        : conn(std::move(c)), send_request(std::move(s)) {}
    std::shared_ptr<H2Connection> conn;
    h2::SendRequest send_request;
    bool dispatching = false;
    std::vector<Notify*> waiting;  // requests waiting for their turn

    // The connection can take no new request: evict it.
    bool unusable() const {
        return conn->finished() || conn->streams()->connection_error().has_value();
    }
};

// A failure of an HTTP/2 request; `retry` when the server cannot have
// processed it, so it may be sent once more on a fresh connection.
struct H2Failure : ClientFailure {
    H2Failure(Error e, bool r) : ClientFailure(std::move(e)), retry(r) {}
    bool retry;
};

// The client's error for an engine error: the transport error for `Io`,
// else "http2 error" caused by the engine's own text.
Error h2_client_error(const h2::Error& e);

// The request in the engine's form: lower-case names; Host, the hop-by-hop
// fields and a `te` other than "trailers" dropped; :authority and :path from
// the URL.
h2::Request h2_request(const boost::beast::http::request_header<>& wire, const Target& target);

// Sends `wire` on the entry's connection and reads the response's head.
// Throws H2Failure.
asio::awaitable<ReceivedResponse> h2_exchange(
    std::shared_ptr<H2Entry> entry,
    const boost::beast::http::request<boost::beast::http::span_body<const char>>& wire,
    const Target& target);

}  // namespace corvane::net
