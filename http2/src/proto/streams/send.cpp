// The send side: opening request streams, body data, trailers, resets and
// the peer's stream WINDOW_UPDATE.
#include <algorithm>
#include <cstring>

#include "proto/fatal.hpp"
#include "proto/streams/streams.hpp"
#include "trace/events.hpp"

namespace corvane::h2 {

Poll<std::monostate> Streams::poll_ready(std::optional<Key> pending, Waiter* w) {
    if (connection_error_) return Error::from(*connection_error_);
    if (send_.next_stream_id.overflow) return Error::from(UserError::OverflowedStreamId);
    if (pending && store_[*pending].is_pending_open) {
        park(store_[*pending].open_task, w);
        return Pending{};
    }
    return std::monostate{};
}

std::variant<Streams::Opened, Error> Streams::send_request(Request req, bool end_of_stream,
                                                           const std::optional<Key>& pending) {
    if (connection_error_) return Error::from(*connection_error_);
    if (send_.next_stream_id.overflow) return Error::from(UserError::OverflowedStreamId);
    if (pending && store_[*pending].is_pending_open) return Error::from(UserError::Rejected);
    if (counts_.peer() == Role::Server) return Error::from(UserError::UnexpectedFrameType);

    const StreamId id = send_.next_stream_id.id;
    send_.next_stream_id.advance_past(id);

    Stream stream(id, send_.init_window, recv_.init_window);
    if (req.method.as_str() == "HEAD") stream.content_length.kind = ContentLength::Kind::Head;

    Pseudo pseudo =
        Pseudo::request(req.method, req.scheme, req.authority, req.path_and_query, req.protocol);
    if (!pseudo.scheme && !pseudo.authority) {
        if (req.version_is_http2) return Error::from(UserError::MissingUriSchemeAndAuthority);
        pseudo.set_scheme("http");
    }
    Headers frame = Headers::make(id, std::move(pseudo), std::move(req.headers));
    if (end_of_stream) frame.set_end_stream();

    const Key k = store_.insert(std::move(stream));
    if (auto err = send_headers(std::move(frame), k)) {
        store_.unlink(k);
        store_.remove(k);
        return Error::from(*err);
    }
    ++handle_count_;  // the send reference
    const bool is_full = counts_.max_send_streams() <= counts_.num_send_streams() + 1;
    store_[k].ref_inc();
    return Opened{k, store_[k].is_pending_open && is_full};
}

std::optional<UserError> Streams::check_send_headers(const HeaderMap& fields) {
    for (const char* name :
         {"connection", "transfer-encoding", "upgrade", "keep-alive", "proxy-connection"}) {
        if (fields.contains(name)) return UserError::MalformedHeaders;
    }
    if (const HeaderValue* te = fields.get("te"); te && te->view() != "trailers")
        return UserError::MalformedHeaders;
    return std::nullopt;
}

std::optional<UserError> Streams::send_headers(Headers frame, Key k) {
    if (auto err = check_send_headers(frame.header_block.fields)) return err;
    Stream& s = store_[k];
    if (auto err = s.state.send_open(frame.is_end_stream())) return err;
    if (counts_.is_local(frame.stream_id) && !s.is_pending_push) {
        send_.pending_open.push_back(store_, k);
        queue_frame(k, std::move(frame));
        wake_conn_task();
    } else {
        queue_frame(k, std::move(frame));
    }
    return std::nullopt;
}

Poll<std::optional<uint32_t>> Streams::poll_capacity(Key k, Waiter* w) {
    Stream& s = store_[k];
    if (!s.state.is_send_streaming()) return std::optional<uint32_t>();
    if (s.send_capacity_inc) {
        s.send_capacity_inc = false;
        const uint32_t c = s.capacity(send_.max_buffer_size);
        if (c > 0) return std::optional<uint32_t>(c);
    }
    park(s.send_task, w);
    return Pending{};
}

std::optional<UserError> Streams::send_data(Key k, Bytes payload, bool end_of_stream) {
    Stream& s = store_[k];
    const bool flag = s.is_pending_reset_expiration();
    std::optional<UserError> result;
    const size_t sz = payload.size();
    if (sz > kMaxWindowSize) {
        result = UserError::PayloadTooBig;
    } else if (!s.state.is_send_streaming()) {
        result = s.state.is_closed() ? UserError::InactiveStreamId : UserError::UnexpectedFrameType;
    } else {
        Data frame = Data::make(s.id, std::move(payload), end_of_stream);
        s.buffered_send_data += sz;
        if (s.requested_send_capacity < s.buffered_send_data) {
            s.requested_send_capacity =
                static_cast<uint32_t>(std::min<uint64_t>(s.buffered_send_data, UINT32_MAX));
            try_assign_capacity(k);
        }
        if (end_of_stream) {
            store_[k].state.send_close();
            reserve_capacity(k, 0);
        }
        Stream& st = store_[k];
        if (st.send_flow.available() > 0 || st.buffered_send_data == 0) {
            queue_frame(k, Frame{std::move(frame)});
        } else {
            st.pending_send.push_back(frames_, Frame{std::move(frame)});
        }
    }
    update_counts(k, flag);
    return result;
}

std::optional<UserError> Streams::send_trailers(Key k, HeaderMap trailers) {
    Stream& s = store_[k];
    const bool flag = s.is_pending_reset_expiration();
    std::optional<UserError> result = check_send_headers(trailers);
    if (!result && !s.state.is_send_streaming()) result = UserError::UnexpectedFrameType;
    if (!result) {
        s.state.send_close();
        queue_frame(k, Frame{Headers::trailers(s.id, std::move(trailers))});
        reserve_capacity(k, 0);
    }
    update_counts(k, flag);
    return result;
}

Poll<Reason> Streams::poll_reset(Key k, Waiter* w) {
    Stream& s = store_[k];
    if (const ProtoError* e = s.state.closed_error()) {
        if (e->is_io()) return Error::from(*e);
        return e->reason;
    }
    if (auto r = s.state.scheduled_reset_reason()) return *r;
    park(s.send_task, w);
    return Pending{};
}

void Streams::send_reset(Key k, Reason reason) {
    if (send_library_reset(k, reason, Initiator::User)) {
        fatal(
            "internal error: entered unreachable code: Initiator::User should not error sending "
            "reset");
    }
}

std::optional<ProtoError> Streams::send_library_reset(Key k, Reason reason, Initiator initiator,
                                                      bool counts_against_limit) {
    const bool flag = store_[k].is_pending_reset_expiration();
    if (initiator == Initiator::Library && counts_against_limit) {
        if (!counts_.can_inc_num_local_error_resets()) {
            events::emit_with(events::Level::Warn, "muxwell::proto::streams::streams", [&] {
                return "locally-reset streams reached limit (" +
                       std::to_string(*counts_.max_local_error_resets()) + ")";
            });
            update_counts(k, flag);
            return ProtoError::go_away(Bytes::from_static("too_many_internal_resets"),
                                       Reason::ENHANCE_YOUR_CALM, Initiator::Library);
        }
        counts_.inc_num_local_error_resets();
    }
    reset_stream(k, reason, initiator);
    enqueue_reset_expiration(k);
    store_[k].notify_recv();
    update_counts(k, flag);
    return std::nullopt;
}

void Streams::reset_stream(Key k, Reason reason, Initiator initiator) {
    Stream& s = store_[k];
    const bool is_reset = s.state.is_closed() && !s.state.is_end_stream();
    const bool is_closed = s.state.is_closed();
    const bool queue_empty = s.pending_send.is_empty();
    if (is_reset) return;
    s.state.set_reset(s.id, reason, initiator);
    s.notify_send();
    s.notify_push();
    s.notify_recv();
    const bool deadline_pending =
        s.response_deadline && s.response_deadline->current() < DeadlineStage::WriteFinished;
    if (!deadline_pending && is_closed && queue_empty) return;
    if (!s.is_pending_open) clear_queue(k);
    queue_frame(k, Frame{Reset::make(store_[k].id, reason)});
    reclaim_all_capacity(k);
}

bool Streams::recv_stream_window_update(Key k, uint32_t inc) {
    Stream& s = store_[k];
    if (s.state.is_send_closed() && s.buffered_send_data == 0) return true;
    if (s.send_flow.inc_window(inc)) {
        try_assign_capacity(k);
        return true;
    }
    reset_stream(k, Reason::FLOW_CONTROL_ERROR, Initiator::Library);
    return false;
}

}  // namespace corvane::h2
