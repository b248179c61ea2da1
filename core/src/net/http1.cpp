#include "net/http1.hpp"

#include <boost/asio/redirect_error.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>

#include "net/async_util.hpp"
#include "util/http_token.hpp"

namespace corvane::net {
namespace {

using asio::use_awaitable;
// The most bytes one piece takes from the connection (its framing included,
// so a piece is read in one call when that much is ready).
constexpr size_t kChunkSize = 256 * 1024;
constexpr uint32_t kHeaderLimit = 64 * 1024;

// What this layer asks of a header value: nothing that breaks the message
// framing (the callers check what they send beyond that).
bool has_no_line_break_or_nul(std::string_view value) {
    for (unsigned char c : value)
        if (c == '\r' || c == '\n' || c == '\0') return false;
    return true;
}

// Headers whose value the client itself decides from the message framing.
bool framing_header(std::string_view name) {
    return same_header_name(name, "content-length") || same_header_name(name, "transfer-encoding");
}

}  // namespace

Result<WireRequest> build_http1_request(const Request& request, const RequestHead& head,
                                        const ClientOptions& options, const Headers& extra) {
    if (!is_http_token(head.method)) return fail("invalid HTTP method " + head.method);
    WireRequest req;
    req.version(11);
    http::verb verb = http::string_to_verb(head.method);
    if (verb == http::verb::unknown)
        req.method_string(head.method);
    else
        req.method(verb);
    req.target(head.request_target);
    auto add = [&](const Header& h) -> Result<void> {
        if (!is_http_token(h.name)) return fail("invalid header name " + h.name);
        if (!has_no_line_break_or_nul(h.value)) return fail("invalid value for header " + h.name);
        req.insert(h.name, h.value);
        return {};
    };
    req.set(http::field::host, head.host);
    if (find_header(request.headers, "host")) req.erase(http::field::host);
    for (const auto& h : request.headers) {
        if (framing_header(h.name)) continue;
        if (auto r = add(h); !r) return fail(std::move(r).error());
    }
    for (const auto& h : options.default_headers)
        if (!find_header(request.headers, h.name) &&
            (head.default_authorization || !same_header_name(h.name, "authorization")))
            if (auto r = add(h); !r) return fail(std::move(r).error());
    if (!options.user_agent.empty() && !find_header(request.headers, "user-agent") &&
        !find_header(options.default_headers, "user-agent"))
        if (auto r = add({"User-Agent", options.user_agent}); !r) return fail(std::move(r).error());
    for (const auto& h : extra)
        if (auto r = add(h); !r) return fail(std::move(r).error());
    // The body is sent from the request's own text, not copied.
    req.body() = boost::span<const char>(request.body.view().data(), request.body.size());
    req.prepare_payload();
    return req;
}

Http1Exchange::Http1Exchange(std::unique_ptr<Connection> conn, Recycle recycle)
    : conn_(std::move(conn)), recycle_(std::move(recycle)) {}

Http1Exchange::~Http1Exchange() {
    if (intact_ && parser_ && body_complete() && parser_->keep_alive() && recycle_ &&
        conn_->buffer.size() == 0)
        recycle_(std::move(conn_));
}

asio::awaitable<void> Http1Exchange::exchange(WireRequest& request) {
    intact_ = false;
    http::request_serializer<http::span_body<const char>> serializer(request);
    co_await conn_->with_stream(
        [&](auto& s) { return http::async_write(s, serializer, use_awaitable); });
    bool head_request = request.method() == http::verb::head;
    for (;;) {
        parser_.emplace();
        parser_->header_limit(kHeaderLimit);
        parser_->body_limit(boost::none);  // the body is read by BodyDecoder; callers cap it
        if (head_request) parser_->skip(true);
        boost::system::error_code ec;
        co_await conn_->with_stream([&](auto& s) {
            return http::async_read_header(s, conn_->buffer, *parser_,
                                           asio::redirect_error(use_awaitable, ec));
        });
        if (parser_->got_some() || conn_->buffer.size() != 0) answered_ = true;
        if (ec == http::error::end_of_stream)
            throw_failure(Error("connection closed before an answer arrived"));
        if (ec) throw boost::system::system_error(ec);
        unsigned status = parser_->get().result_int();
        // Interim answers (100 Continue, 103 Early Hints) precede the real one.
        if (status >= 100 && status < 200 && status != 101) continue;
        break;
    }
    start_body();
    intact_ = true;
}

void Http1Exchange::start_body() {
    if (parser_->is_done()) return;  // no body (HEAD, 204, 304, an empty length)
    if (parser_->chunked()) {
        decoder_ = BodyDecoder::chunked();
    } else if (const auto length = parser_->content_length()) {
        decoder_ = BodyDecoder::with_length(*length);
    } else {
        decoder_ = BodyDecoder::until_close();
        until_close_ = true;
    }
    // Taking ready bytes must never block; the asynchronous reads are unaffected.
    conn_->socket().non_blocking(true);
}

bool Http1Exchange::body_complete() const {
    if (!decoder_) return parser_->is_done();
    return decoder_->done() && !decoder_->overran() && !until_close_;
}

size_t Http1Exchange::decode_into(std::string& out, size_t filled, size_t n,
                                  boost::system::error_code& ec) {
    return filled + decoder_->decode(out.data() + filled, n, ec);
}

size_t Http1Exchange::take_buffered(std::string& out, size_t& taken) {
    const size_t n = std::min(conn_->buffer.size(), decoder_->read_limit(kChunkSize));
    taken = n;
    if (n == 0) return 0;
    asio::buffer_copy(asio::buffer(out.data(), n), conn_->buffer.data());
    conn_->buffer.consume(n);
    boost::system::error_code ec;
    const size_t filled = decode_into(out, 0, n, ec);
    if (ec) deferred_error_ = ec;
    return filled;
}

size_t Http1Exchange::take_ready(std::string& out, size_t filled, size_t taken) {
    while (taken < kChunkSize && !decoder_->done() && !deferred_error_) {
        boost::system::error_code ec;
        const size_t limit = decoder_->read_limit(kChunkSize - taken);
        const size_t n = conn_->with_stream(
            [&](auto& s) { return s.read_some(asio::buffer(out.data() + filled, limit), ec); });
        if (ec == asio::error::would_block || ec == asio::error::try_again) break;
        taken += n;
        if (ec == asio::error::eof) ec = decoder_->closed();
        if (!ec) filled = decode_into(out, filled, n, ec);
        if (ec) deferred_error_ = ec;
    }
    return filled;
}

asio::awaitable<bool> Http1Exchange::read_chunk(std::string& out) {
    if (!parser_ || !intact_) throw_failure(Error("the answer can no longer be read"));
    if (deferred_error_) {
        out.clear();
        intact_ = false;
        throw boost::system::system_error(deferred_error_);
    }
    if (!decoder_ || decoder_->done()) {
        out.clear();
        co_return false;
    }
    intact_ = false;
    // The body is read straight into `out` and decoded where it lies. A
    // buffer handed back from the last piece is already about this size, so
    // hardly anything is filled twice.
    out.resize(kChunkSize);
    size_t taken = 0;  // bytes of the connection, framing included
    size_t filled = take_buffered(out, taken);
    while (filled == 0 && !decoder_->done() && !deferred_error_) {
        const size_t limit = decoder_->read_limit(kChunkSize);
        boost::system::error_code ec;
        const size_t n = co_await conn_->with_stream([&](auto& s) {
            return s.async_read_some(asio::buffer(out.data(), limit),
                                     asio::redirect_error(use_awaitable, ec));
        });
        taken = n;
        if (ec == asio::error::eof) ec = decoder_->closed();
        if (!ec) filled = decode_into(out, 0, n, ec);
        if (ec && filled == 0) {
            out.clear();
            throw boost::system::system_error(ec);
        }
        if (ec) deferred_error_ = ec;  // what arrived before it is handed over first
    }
    if (filled == 0 && deferred_error_) {
        out.clear();
        throw boost::system::system_error(deferred_error_);
    }
    filled = take_ready(out, filled, taken);
    intact_ = true;
    out.resize(filled);
    co_return filled > 0;
}

}  // namespace corvane::net
