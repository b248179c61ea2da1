#pragma once
// One HTTP/1.1 request and answer on a connection, through Beast's serializer
// and parser. The connection goes back to its pool only when the answer was
// read completely and both sides allow another request on it.
#include <boost/beast/http/buffer_body.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>
#include <functional>
#include <memory>
#include <optional>

#include "net/connection.hpp"
#include "net/http_client.hpp"
#include "net/response_body.hpp"

namespace corvane::net {

namespace http = boost::beast::http;

using Recycle = std::function<void(std::unique_ptr<Connection>)>;

class Http1Exchange final : public ResponseBody {
public:
    Http1Exchange(std::unique_ptr<Connection> conn, Recycle recycle);
    ~Http1Exchange() override;

    // Writes the request, then reads the answer's head (interim 1xx answers
    // are skipped). Throws on failure; `answered()` then tells whether any byte
    // of an answer had arrived.
    asio::awaitable<void> exchange(http::request<http::string_body>& request);
    bool answered() const { return answered_; }

    const http::response_header<>& head() const { return parser_->get().base(); }
    const std::string& peer() const { return conn_->peer(); }
    // Waits for the first bytes, then also takes what has already arrived
    // without waiting again, up to a few hundred KiB: a fast stream is read in
    // a few large pieces rather than many small ones.
    asio::awaitable<bool> read_chunk(std::string& out) override;

private:
    // Runs the parser over what the connection holds and what the socket has
    // ready now, into body_ from `filled` on; the new `filled`. Stops at the
    // first would-block; any other failure is kept for the next read.
    size_t take_ready(size_t filled);
    void point_body_at(size_t filled);

    std::unique_ptr<Connection> conn_;
    Recycle recycle_;
    std::optional<http::response_parser<http::buffer_body>> parser_;
    bool answered_ = false;
    bool intact_ = false;  // no operation was interrupted or failed
    bool prepared_ = false;                      // set up for reading the body in pieces
    char* body_ = nullptr;                       // where the parser puts body bytes (in the caller's buffer)
    boost::system::error_code deferred_error_;  // met while taking ready bytes
};

// The wire form of `request` for `target` (origin-form, or absolute-form for
// a plain-HTTP proxy): Host, the user agent and default headers unless the
// request sets them, and Content-Length. Fails on a header name or value that
// cannot be sent.
struct RequestHead {
    std::string method;
    std::string request_target;
    std::string host;
};
Result<http::request<http::string_body>> build_http1_request(const Request& request, const RequestHead& head,
                                                             const ClientOptions& options,
                                                             const Headers& extra);

}  // namespace corvane::net
