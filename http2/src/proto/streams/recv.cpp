// The receive side: admitting peer-opened streams, response heads,
// informational heads, trailers, DATA with flow control and content length,
// capacity release, received resets, reset expiration, and the polls through
// which the HTTP client reads what arrived.
#include <algorithm>

#include "proto/fatal.hpp"
#include "proto/streams/streams.hpp"

namespace corvane::h2 {
namespace {

ProtoError library_reset(StreamId id) {
    return ProtoError::reset(id, Reason::PROTOCOL_ERROR, Initiator::Library);
}

// At most 19 ASCII digits; empty is 0.
std::optional<uint64_t> parse_content_length(std::string_view v) {
    if (v.size() > 19) return std::nullopt;
    uint64_t n = 0;
    for (char c : v) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + static_cast<uint64_t>(c - '0');
    }
    return n;
}

}  // namespace

std::variant<bool, ProtoError> Streams::admit_stream(StreamId id, bool push_promise) {
    check(!recv_.refused, "assertion failed: self.refused.is_none()");
    const bool ok_role = counts_.peer() == Role::Server
                             ? (!push_promise && id.is_client_initiated())
                             : (push_promise && id.is_server_initiated());
    if (!ok_role) return library_go_away(Reason::PROTOCOL_ERROR);
    if (recv_.next_id.overflow || id < recv_.next_id.id)
        return library_go_away(Reason::PROTOCOL_ERROR);
    recv_.next_id.advance_past(id);
    if (counts_.can_inc_num_recv_streams()) return true;
    recv_.refused = id;
    return false;
}

void Streams::push_event(Key k, Event e) {
    Stream& s = store_[k];
    s.pending_recv.push_back(recv_.events, std::move(e));
    s.notify_recv();
}

std::variant<std::monostate, Streams::Oversize, ProtoError> Streams::recv_headers_on(Headers& frame,
                                                                                     Key k) {
    Stream& s = store_[k];
    const bool eos = frame.is_end_stream();
    const bool info = frame.is_informational();
    auto opened = s.state.recv_open(eos, info);
    if (auto* err = std::get_if<ProtoError>(&opened)) return *err;
    if (std::get<bool>(opened) && !s.is_counted) {
        if (frame.stream_id > recv_.last_processed_id) recv_.last_processed_id = frame.stream_id;
        counts_.inc_num_recv_streams(s);
    }
    const auto& pseudo = frame.header_block.pseudo;
    if (s.content_length.kind != ContentLength::Kind::Head) {
        if (const HeaderValue* cl = frame.header_block.fields.get("content-length")) {
            auto n = parse_content_length(cl->view());
            if (!n) return library_reset(s.id);
            s.content_length = ContentLength{ContentLength::Kind::Remaining, *n};
            const bool empty_status =
                pseudo.status && (*pseudo.status == 204 || *pseudo.status == 304);
            if (eos && *n > 0 && !empty_status) return library_reset(s.id);
        }
    }
    if (frame.header_block.is_over_size) return Oversize{};
    if (counts_.peer() == Role::Server) return library_reset(s.id);  // the server role is not built
    Response head{pseudo.status.value_or(200), std::move(frame.header_block.fields)};
    if (info) {
        push_event(k, Event{Event::Informational{std::move(head)}});
    } else {
        push_event(k, Event{Event::Headers{std::move(head)}});
    }
    return std::monostate{};
}

std::optional<ProtoError> Streams::recv_trailers_on(Headers& frame, Key k) {
    Stream& s = store_[k];
    if (auto err = s.state.recv_close()) return err;
    if (s.content_length.kind == ContentLength::Kind::Remaining &&
        s.content_length.remaining != 0) {
        return library_reset(s.id);
    }
    push_event(k, Event{Event::Trailers{std::move(frame.header_block.fields)}});
    return std::nullopt;
}

bool Streams::is_still_idle(StreamId id) const {
    check(!id.is_zero(), "assertion failed: !id.is_zero()");
    const NextId& next = counts_.is_local(id) ? send_.next_stream_id : recv_.next_id;
    return !next.overflow && id >= next.id;
}

bool Streams::is_already_used(StreamId id) const {
    if (id.is_zero()) return false;
    const NextId& next = counts_.is_local(id) ? send_.next_stream_id : recv_.next_id;
    return next.overflow || id < next.id;
}

std::optional<ProtoError> Streams::charge_connection_window(uint32_t sz) {
    if (recv_.flow.window_size() < sz || !recv_.flow.send_data(sz))
        return library_go_away(Reason::FLOW_CONTROL_ERROR);
    recv_.in_flight_data += sz;
    return std::nullopt;
}

void Streams::release_connection_capacity(uint32_t size, bool wake_conn) {
    recv_.in_flight_data -= size;
    (void)recv_.flow.assign_capacity(size);
    if (wake_conn && recv_.flow.unclaimed_capacity()) wake_conn_task();
}

std::optional<ProtoError> Streams::absorb_data(uint32_t sz) {
    if (auto err = charge_connection_window(sz)) return err;
    release_connection_capacity(sz, false);
    return std::nullopt;
}

std::optional<UserError> Streams::release_stream_capacity(Key k, uint32_t size, bool wake_conn) {
    Stream& s = store_[k];
    if (size > s.in_flight_recv_data) return UserError::ReleaseCapacityTooBig;
    release_connection_capacity(size, wake_conn);
    s.in_flight_recv_data -= size;
    (void)s.recv_flow.assign_capacity(size);
    if (s.recv_flow.unclaimed_capacity()) {
        recv_.pending_window_updates.push_back(store_, k);
        if (wake_conn) wake_conn_task();
    }
    return std::nullopt;
}

std::optional<ProtoError> Streams::recv_data_on(Data& frame, Key k) {
    Stream& s = store_[k];
    const uint32_t sz = static_cast<uint32_t>(frame.flow_len());
    const uint64_t len = frame.data.size();
    if (s.state.is_local_error()) return absorb_data(sz);
    if (!s.state.is_recv_streaming()) return library_go_away(Reason::PROTOCOL_ERROR);
    if (auto err = charge_connection_window(sz)) return err;
    if (s.recv_flow.window_size() < sz)
        return ProtoError::reset(s.id, Reason::FLOW_CONTROL_ERROR, Initiator::Library);
    auto& cl = s.content_length;
    if (cl.kind == ContentLength::Kind::Remaining) {
        if (len > cl.remaining) return library_reset(s.id);
        cl.remaining -= len;
    } else if (cl.kind == ContentLength::Kind::Head && len != 0) {
        return library_reset(s.id);
    }
    if (frame.is_end_stream()) {
        if (cl.kind == ContentLength::Kind::Remaining && cl.remaining != 0)
            return library_reset(s.id);
        if (s.state.recv_close()) return library_go_away(Reason::PROTOCOL_ERROR);
    }
    if (!s.is_recv) {
        release_connection_capacity(sz, false);
        return std::nullopt;
    }
    if (!s.recv_flow.send_data(sz)) return library_go_away(Reason::FLOW_CONTROL_ERROR);
    s.in_flight_recv_data += sz;
    if (frame.pad_len) (void)release_stream_capacity(k, *frame.pad_len + 1u, false);
    if (len > 0 || frame.is_end_stream()) {
        push_event(k, Event{Event::Data{std::move(frame.data), !frame.is_end_stream()}});
    }
    return std::nullopt;
}

void Streams::recv_reset_on(const Reset& frame, Key k) {
    Stream& s = store_[k];
    const bool queued = !s.pending_send.is_empty() || s.is_pending_send;
    s.state.recv_reset(frame.stream_id, frame.error_code, queued);
    s.notify_all();
}

void Streams::enqueue_reset_expiration(Key k) {
    Stream& s = store_[k];
    if (!s.state.is_local_error() || s.reset_at) return;
    if (!counts_.can_inc_num_reset_streams()) return;
    counts_.inc_num_reset_streams();
    recv_.pending_reset_expiration.push_back(store_, k);
}

// --- Polls of the HTTP client ---

namespace {

// Pending with the waker parked, the end (false) or the stream's error.
template <class T>
Poll<T> when_empty(const State& state, WakerSlot& slot, Waiter* w, T end) {
    auto open = state.check_recv_open();
    if (auto* err = std::get_if<ProtoError>(&open)) return Error::from(*err);
    if (std::get<bool>(open)) {
        park(slot, w);
        return Pending{};
    }
    return end;
}

}  // namespace

Poll<Response> Streams::poll_response(Key k, Waiter* w) {
    Stream& s = store_[k];
    while (auto e = s.pending_recv.pop_front(recv_.events)) {
        if (auto* h = std::get_if<Event::Headers>(&e->v)) return std::move(h->head);
        if (!std::holds_alternative<Event::Informational>(e->v))
            fatal("poll_response called after response returned");
    }
    auto open = s.state.check_recv_open();
    if (auto* err = std::get_if<ProtoError>(&open)) return Error::from(*err);
    if (std::get<bool>(open)) {
        park(s.recv_task, w);
        return Pending{};
    }
    return Error::from(library_reset(s.id));
}

Poll<std::optional<Bytes>> Streams::poll_body_data(Key k, Waiter* w) {
    Stream& s = store_[k];
    if (auto e = s.pending_recv.pop_front(recv_.events)) {
        if (auto* d = std::get_if<Event::Data>(&e->v)) {
            if (d->more) counts_.budget.refund(d->payload.size());
            return std::optional<Bytes>(std::move(d->payload));
        }
        s.pending_recv.push_front(recv_.events, std::move(*e));
        s.notify_recv();
        return std::optional<Bytes>();
    }
    return when_empty(s.state, s.recv_task, w, std::optional<Bytes>());
}

Poll<std::optional<HeaderMap>> Streams::poll_body_trailers(Key k, Waiter* w) {
    Stream& s = store_[k];
    if (auto e = s.pending_recv.pop_front(recv_.events)) {
        if (auto* t = std::get_if<Event::Trailers>(&e->v))
            return std::optional<HeaderMap>(std::move(t->fields));
        s.pending_recv.push_front(recv_.events, std::move(*e));
        park(s.recv_task, w);
        return Pending{};
    }
    return when_empty(s.state, s.recv_task, w, std::optional<HeaderMap>());
}

std::optional<UserError> Streams::release_capacity(Key k, uint64_t size) {
    if (size > kMaxWindowSize) return UserError::ReleaseCapacityTooBig;
    return release_stream_capacity(k, static_cast<uint32_t>(size), true);
}

}  // namespace corvane::h2
