#include "net/h2_exchange.hpp"

#include <algorithm>
#include <boost/beast/http/status.hpp>

#include "util/ascii_case.hpp"

namespace corvane::net {
namespace http = boost::beast::http;
namespace {

bool hop_by_hop(std::string_view lower_name) {
    for (std::string_view n :
         {"host", "connection", "keep-alive", "proxy-connection", "transfer-encoding", "upgrade"})
        if (lower_name == n) return true;
    return false;
}

// The standard phrase of a status; none for a code without one.
std::string standard_reason(uint16_t status) {
    const auto s = http::int_to_status(status);
    if (s == http::status::unknown) return {};
    return std::string(http::obsolete_reason(s));
}

// The value of a poll that is ready, nullopt while pending; throws the
// client's error for an engine error.
template <class T>
std::optional<T> ready_or_throw(h2::Poll<T> p, bool retry = false) {
    if (auto* e = std::get_if<h2::Error>(&p)) throw H2Failure(h2_client_error(*e), retry);
    if (std::holds_alternative<h2::Pending>(p)) return std::nullopt;
    return std::move(std::get<T>(p));
}

[[noreturn]] void throw_user_error(h2::UserError u) {
    throw H2Failure(h2_client_error(h2::Error::from(u)), false);
}

// The turn of one request to dispatch on a connection; the next one waiting
// is woken when it ends, however it ends.
class DispatchTurn {
  public:
    DispatchTurn(H2Entry& entry, Notify& w) : entry_(entry), w_(w) {}
    asio::awaitable<void> acquire() {
        while (entry_.dispatching) {
            entry_.waiting.push_back(&w_);
            queued_ = true;
            co_await w_.wait();
        }
        std::erase(entry_.waiting, &w_);
        queued_ = false;
        entry_.dispatching = true;
        held_ = true;
    }
    ~DispatchTurn() {
        // Woken for its turn but gone before taking it: the turn passes on.
        const bool handed = queued_ && std::find(entry_.waiting.begin(), entry_.waiting.end(),
                                                 &w_) == entry_.waiting.end();
        if (queued_) std::erase(entry_.waiting, &w_);
        if (held_) entry_.dispatching = false;
        if ((held_ || handed) && !entry_.dispatching && !entry_.waiting.empty()) {
            Notify* next = entry_.waiting.front();
            entry_.waiting.erase(entry_.waiting.begin());
            next->wake();
        }
    }

  private:
    H2Entry& entry_;
    Notify& w_;
    bool queued_ = false;
    bool held_ = false;
};

// The response's body, read from the stream; capacity is released after each
// chunk so the peer may send more.
class H2Body final : public ResponseBody {
  public:
    H2Body(std::shared_ptr<H2Connection> conn, h2::StreamRef stream)
        : conn_(std::move(conn)),
          stream_(std::move(stream)),
          waiter_(conn_->executor(), conn_->streams()) {}
    ~H2Body() override {
        if (!done_) stream_.close_recv_side();
    }

    asio::awaitable<bool> read_chunk(std::string& out) override {
        out.clear();
        auto piece = co_await next_piece();
        if (!piece) co_return false;
        out.assign(piece->view());
        co_return true;
    }

    // Appends straight from the received frames: the next one, and every
    // other one that has already arrived, so that their capacity is released
    // together and one window update covers them all.
    asio::awaitable<bool> append_chunk(std::string& body) override {
        auto piece = co_await next_piece();
        if (!piece) co_return false;
        body.append(piece->view());
        while (auto more = ready_piece()) body.append(more->view());
        co_return true;
    }

  private:
    // A non-empty piece of data that has already arrived, its capacity
    // released so the peer may send more; nullopt when none has, or when the
    // data has ended (`data_done_`).
    std::optional<h2::Bytes> ready_piece() {
        while (!data_done_) {
            auto chunk = ready_or_throw(stream_.poll_data(&waiter_));
            if (!chunk) return std::nullopt;
            if (!*chunk) {
                data_done_ = true;
                break;
            }
            h2::Bytes& b = **chunk;
            if (auto e = stream_.release_capacity(b.size())) throw_user_error(*e);
            if (b.empty()) continue;
            return std::move(b);
        }
        return std::nullopt;
    }

    // The next non-empty piece of data, waited for; nullopt at the end of
    // the body.
    asio::awaitable<std::optional<h2::Bytes>> next_piece() {
        while (!data_done_) {
            if (auto piece = ready_piece()) co_return piece;
            if (!data_done_) co_await waiter_.wait();
        }
        // The trailers end the response; this client passes them over.
        for (;;) {
            auto trailers = ready_or_throw(stream_.poll_trailers(&waiter_));
            if (trailers) break;
            co_await waiter_.wait();
        }
        done_ = true;
        co_return std::nullopt;
    }

    std::shared_ptr<H2Connection> conn_;
    h2::StreamRef stream_;
    Notify waiter_;  // after stream_: leaves the stream's slots before the reference goes
    bool data_done_ = false;
    bool done_ = false;
};

// Sends the request body through the stream's flow control, beside the
// response waiter. A reset of the stream ends the body only: whether the
// request fails is what the response waiter reads. A failure of the body's own
// resets the stream and is kept in `failure`. Returns, never throws, when
// cancelled, so that the waiter's outcome is the exchange's.
asio::awaitable<void> pump_body(h2::StreamRef& stream, Notify& w, std::string_view body,
                                std::optional<Error>& failure) {
    size_t sent = 0;
    while (sent < body.size()) {
        if (!std::holds_alternative<h2::Pending>(stream.poll_reset(&w))) co_return;
        const size_t rest = body.size() - sent;
        stream.reserve_capacity(static_cast<uint32_t>(std::min<size_t>(rest, 1 << 20)));
        auto cap = stream.poll_capacity(&w);
        if (std::holds_alternative<h2::Pending>(cap)) {
            try {
                co_await w.wait();
            } catch (const boost::system::system_error&) {
                co_return;  // the exchange is over; dropping the stream cancels it
            }
            continue;
        }
        const auto* window = std::get_if<std::optional<uint32_t>>(&cap);
        if (!window || !*window) {
            failure = window ? Error("send stream capacity unexpectedly closed")
                             : h2_client_error(std::get<h2::Error>(cap));
            break;
        }
        const size_t n = std::min<size_t>(**window, rest);
        if (n == 0) continue;
        const bool last = sent + n == body.size();
        if (auto e = stream.send_data(h2::Bytes::copy_from(body.substr(sent, n)), last)) {
            failure = h2_client_error(h2::Error::from(*e));
            break;
        }
        sent += n;
    }
    if (failure) stream.send_reset(h2::Reason::INTERNAL_ERROR);
}

// The failure of a request for an engine error; retried when the server never
// processed it: its stream above the last one of the server's GOAWAY, or
// refused with REFUSED_STREAM.
H2Failure request_failure(const h2::Error& e, const H2Connection& conn, h2::StreamId id) {
    bool unprocessed = false;
    if (const auto* g = std::get_if<h2::Error::GoAway>(&e.kind()))
        unprocessed =
            g->initiator == h2::Initiator::Remote && conn.streams()->send_max_stream_id() < id;
    if (const auto* r = std::get_if<h2::Error::Reset>(&e.kind()))
        unprocessed =
            r->initiator == h2::Initiator::Remote && r->reason == h2::Reason::REFUSED_STREAM;
    return H2Failure(h2_client_error(e), unprocessed);
}

// Waits for the response's head; an engine error fails the request, unless the
// body pump failed first, which then is the cause.
asio::awaitable<h2::Response> await_response(h2::StreamRef& stream, Notify& w,
                                             const H2Connection& conn,
                                             const std::optional<Error>& pump_failure) {
    const h2::StreamId id = stream.key().stream_id;
    for (;;) {
        auto p = stream.poll_response(&w);
        if (auto* e = std::get_if<h2::Error>(&p)) {
            if (pump_failure) throw H2Failure(*pump_failure, false);
            throw request_failure(*e, conn, id);
        }
        if (auto* head = std::get_if<h2::Response>(&p)) co_return std::move(*head);
        co_await w.wait();
    }
}

}  // namespace

Error h2_client_error(const h2::Error& e) {
    if (e.is_io()) return Error(e.into_io().text());
    return Error("http2 error").caused_by(e.display());
}

h2::Request h2_request(const http::request_header<>& wire, const Target& target) {
    h2::Request req;
    if (auto m = h2::Method::from_text(std::string(wire.method_string()))) req.method = *m;
    req.scheme = target.scheme;
    req.authority = target.authority();
    req.path_and_query = target.path_and_query;
    for (const auto& field : wire) {
        std::string name = ascii::lowered(field.name_string());
        if (hop_by_hop(name)) continue;
        if (name == "te" && ascii::lowered(field.value()) != "trailers") continue;
        req.headers.append(name, field.value(),
                           name == "authorization" || name == "proxy-authorization");
    }
    return req;
}

asio::awaitable<ReceivedResponse> h2_exchange(
    std::shared_ptr<H2Entry> entry, const http::request<http::span_body<const char>>& wire,
    const Target& target) {
    auto conn = entry->conn;
    Notify w(conn->executor(), conn->streams());
    std::optional<h2::RequestStreams> opened;
    {
        DispatchTurn turn(*entry, w);
        co_await turn.acquire();
        // Every failure before send_request leaves the request unsent.
        for (;;) {
            auto ready = ready_or_throw(entry->send_request.poll_ready(&w), true);
            if (ready) {
                if (*ready) throw H2Failure(h2_client_error(**ready), true);
                break;
            }
            co_await w.wait();
        }
        const bool eos = wire.body().empty() && wire.method_string() != "CONNECT";
        auto sent = entry->send_request.send_request(h2_request(wire, target), eos);
        if (auto* e = std::get_if<h2::Error>(&sent)) throw H2Failure(h2_client_error(*e), true);
        opened.emplace(std::move(std::get<h2::RequestStreams>(sent)));
    }
    // The body is sent while the response is awaited: a server may response, and
    // stop the upload, before the body is all sent. Both tasks end before the
    // stream references they borrow go.
    using namespace asio::experimental::awaitable_operators;
    Notify body_waiter(conn->executor(), conn->streams());
    std::optional<Error> pump_failure;
    h2::Response head = co_await (
        await_response(opened->response, w, *conn, pump_failure) &&
        pump_body(opened->body, body_waiter,
                  std::string_view(wire.body().data(), wire.body().size()), pump_failure));
    ReceivedResponse received;
    received.status = head.status;
    received.reason = standard_reason(head.status);
    head.headers.for_each_in_arrival_order([&](std::string_view name, const h2::HeaderValue& v) {
        received.headers.push_back({std::string(name), std::string(v.view())});
    });
    received.peer = conn->peer();
    received.body = std::make_unique<H2Body>(conn, std::move(opened->response));
    co_return received;
}

}  // namespace corvane::net
