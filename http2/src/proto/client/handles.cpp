#include "proto/client/handles.hpp"

namespace corvane::h2 {

StreamRef& StreamRef::operator=(StreamRef&& o) noexcept {
    if (this != &o) {
        release();
        streams_ = std::move(o.streams_);
        key_ = o.key_;
    }
    return *this;
}

StreamRef StreamRef::clone() const {
    streams_->clone_ref(key_);
    return StreamRef(streams_, key_);
}

void StreamRef::release() {
    if (streams_) std::exchange(streams_, nullptr)->drop_stream_ref(key_);
}

SendRequest::~SendRequest() {
    if (!streams_) return;
    pending_.reset();
    streams_->drop_streams_handle();
}

Poll<std::optional<Error>> SendRequest::poll_ready(Waiter* w) {
    std::optional<Key> pending;
    if (pending_) pending = pending_->key();
    auto r = streams_->poll_ready(pending, w);
    if (auto* e = std::get_if<Error>(&r)) return std::optional<Error>(*e);
    if (std::holds_alternative<Pending>(r)) return Pending{};
    pending_.reset();
    return std::optional<Error>();
}

std::variant<RequestStreams, Error> SendRequest::send_request(Request req, bool end_of_stream) {
    std::optional<Key> pending;
    if (pending_) pending = pending_->key();
    auto r = streams_->send_request(std::move(req), end_of_stream, pending);
    if (auto* e = std::get_if<Error>(&r)) return *e;
    const auto opened = std::get<Streams::Opened>(r);
    StreamRef body(streams_, opened.key);
    StreamRef response = body.clone();
    if (opened.wait_for_open && streams_->store()[opened.key].is_pending_open)
        pending_ = body.clone();
    return RequestStreams{std::move(response), std::move(body)};
}

}  // namespace corvane::h2
