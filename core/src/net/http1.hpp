#pragma once
// One HTTP/1.1 request and answer on a connection: the request through
// Beast's serializer, the answer's head through Beast's parser, its body
// read straight into the caller's buffer and unframed there (BodyDecoder).
// The connection goes back to its pool only when the answer was read
// completely and both sides allow another request on it.
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/span_body.hpp>
#include <boost/beast/http/string_body.hpp>
#include <functional>
#include <memory>
#include <optional>

#include "net/body_decoder.hpp"
#include "net/connection.hpp"
#include "net/http_client.hpp"
#include "net/response_body.hpp"

namespace corvane::net {

namespace http = boost::beast::http;

using Recycle = std::function<void(std::unique_ptr<Connection>)>;
// A request as it is written: the body is a view of the Request's own text,
// which must outlive it.
using WireRequest = http::request<http::span_body<const char>>;

class Http1Exchange final : public ResponseBody {
  public:
    Http1Exchange(std::unique_ptr<Connection> conn, Recycle recycle);
    ~Http1Exchange() override;

    // Writes the request, then reads the answer's head (interim 1xx answers
    // are skipped). Throws on failure; `answered()` then tells whether any byte
    // of an answer had arrived.
    asio::awaitable<void> exchange(WireRequest& request);
    bool answered() const { return answered_; }

    const http::response_header<>& head() const { return parser_->get().base(); }
    const std::string& peer() const { return conn_->peer(); }
    // Waits for the first bytes, then also takes what has already arrived
    // without waiting again, up to a few hundred KiB: a fast stream is read in
    // a few large pieces rather than many small ones.
    asio::awaitable<bool> read_chunk(std::string& out) override;

  private:
    // Chooses how the body is framed, once the head is read.
    void start_body();
    // The body was read to its end and nothing followed it.
    bool body_complete() const;
    // Decodes the `n` bytes read into `out` at `filled`; the new end of the body bytes.
    size_t decode_into(std::string& out, size_t filled, size_t n, boost::system::error_code& ec);
    // Decodes into `out` the bytes the head's read took past the head;
    // `taken` is set to how many of them were taken.
    size_t take_buffered(std::string& out, size_t& taken);
    // Reads and decodes what the socket has ready now, into `out` from
    // `filled` on, until the piece has taken `kChunkSize` bytes of the
    // connection (`taken` so far); the new `filled`. Stops at the first
    // would-block; any other failure is kept for the next read.
    size_t take_ready(std::string& out, size_t filled, size_t taken);

    std::unique_ptr<Connection> conn_;
    Recycle recycle_;
    std::optional<http::response_parser<http::empty_body>> parser_;  // reads the head only
    std::optional<BodyDecoder> decoder_;                             // reads the body
    bool until_close_ = false;  // the body ends with the connection
    bool answered_ = false;
    bool intact_ = false;                       // no operation was interrupted or failed
    boost::system::error_code deferred_error_;  // met after bytes that are handed over first
};

// The wire form of `request` for `target` (origin-form, or absolute-form for
// a plain-HTTP proxy): Host, the user agent and default headers unless the
// request sets them, and Content-Length. Fails on a header name or value that
// cannot be sent.
// Whether two header names are the same (ASCII case-insensitive).
bool same_header_name(std::string_view a, std::string_view b);

struct RequestHead {
    std::string method;
    std::string request_target;
    std::string host;
    // False when a redirect has left the origin of the first request: the
    // default Authorization header then stays behind.
    bool default_authorization = true;
};
Result<WireRequest> build_http1_request(const Request& request, const RequestHead& head,
                                        const ClientOptions& options, const Headers& extra);

}  // namespace corvane::net
