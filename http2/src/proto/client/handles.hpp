#pragma once
// The HTTP client's handles on a connection's streams. Move-only; dropping
// one releases its reference (an open request whose last reference goes is
// cancelled with RST_STREAM CANCEL).
//
//   SendRequest sr = ...;                    // from client_handshake
//   if (sr.poll_ready(&w) is ready) {
//     auto [response, body] = sr.send_request(req, /*eos=*/false);
//     body.send_data(bytes, true);
//     response.poll_response(&w) ...
//   }
#include <memory>
#include <optional>
#include <utility>

#include "proto/streams/streams.hpp"

namespace corvane::h2 {

// A counted reference to one stream.
class StreamRef {
  public:
    StreamRef(std::shared_ptr<Streams> s, Key k) : streams_(std::move(s)), key_(k) {}
    StreamRef(StreamRef&& o) noexcept : streams_(std::move(o.streams_)), key_(o.key_) {}
    StreamRef& operator=(StreamRef&& o) noexcept;
    ~StreamRef() { release(); }
    StreamRef clone() const;

    Key key() const { return key_; }
    Streams& streams() const { return *streams_; }

    // Response side.
    Poll<Response> poll_response(Waiter* w) { return streams_->poll_response(key_, w); }
    Poll<std::optional<Bytes>> poll_data(Waiter* w) { return streams_->poll_body_data(key_, w); }
    Poll<std::optional<HeaderMap>> poll_trailers(Waiter* w) {
        return streams_->poll_body_trailers(key_, w);
    }
    bool is_recv_finished() const { return streams_->is_recv_finished(key_); }
    std::optional<UserError> release_capacity(uint64_t n) {
        return streams_->release_capacity(key_, n);
    }
    // The response body handle is going: received data is no longer kept.
    void close_recv_side() { streams_->close_recv_side(key_); }

    // Request body side.
    void reserve_capacity(uint32_t n) { streams_->reserve_capacity(key_, n); }
    uint32_t capacity() const { return streams_->capacity(key_); }
    Poll<std::optional<uint32_t>> poll_capacity(Waiter* w) {
        return streams_->poll_capacity(key_, w);
    }
    std::optional<UserError> send_data(Bytes b, bool eos) {
        return streams_->send_data(key_, std::move(b), eos);
    }
    std::optional<UserError> send_trailers(HeaderMap t) {
        return streams_->send_trailers(key_, std::move(t));
    }
    Poll<Reason> poll_reset(Waiter* w) { return streams_->poll_reset(key_, w); }
    void send_reset(Reason r) { streams_->send_reset(key_, r); }

  private:
    void release();
    std::shared_ptr<Streams> streams_;
    Key key_;
};

struct RequestStreams {
    StreamRef response;  // polls the response head and body
    StreamRef body;      // sends the request body, trailers, resets
};

class SendRequest {
  public:
    explicit SendRequest(std::shared_ptr<Streams> s) : streams_(std::move(s)) {
        streams_->add_handle();
    }
    SendRequest(SendRequest&& o) noexcept
        : streams_(std::move(o.streams_)), pending_(std::move(o.pending_)) {}
    SendRequest& operator=(SendRequest&&) = delete;
    ~SendRequest();

    // Ready(nullopt): a request may be sent; Ready(error): the connection takes no more.
    Poll<std::optional<Error>> poll_ready(Waiter* w);
    std::variant<RequestStreams, Error> send_request(Request req, bool end_of_stream);

  private:
    std::shared_ptr<Streams> streams_;
    std::optional<StreamRef> pending_;
};

}  // namespace corvane::h2
