// The streams-layer handling of each received frame kind: looking the stream
// up, deciding what a frame for an unknown or forgotten stream means, and
// turning per-stream results into stream or connection errors.
#include "proto/fatal.hpp"
#include "proto/streams/streams.hpp"
#include "trace/events.hpp"

namespace corvane::h2 {
namespace {

ProtoError conn_error(Reason r) { return library_go_away(r); }
ProtoError stream_error(StreamId id, Reason r) {
    return ProtoError::reset(id, r, Initiator::Library);
}

}  // namespace

std::optional<ProtoError> Streams::recv_headers(Headers frame) {
    const StreamId id = frame.stream_id;
    if (id > recv_.max_stream_id) return std::nullopt;
    auto found = store_.find(id);
    if (!found) {
        if (counts_.peer() == Role::Client && is_already_used(id))
            return stream_error(id, Reason::STREAM_CLOSED);
        auto admitted = admit_stream(id, false);
        if (auto* err = std::get_if<ProtoError>(&admitted)) return *err;
        if (!std::get<bool>(admitted)) return std::nullopt;
        found = store_.insert(Stream(id, send_.init_window, recv_.init_window));
    }
    const Key k = *found;
    if (store_[k].is_pending_open) return conn_error(Reason::PROTOCOL_ERROR);
    if (store_[k].state.is_local_error()) return std::nullopt;
    const bool flag = store_[k].is_pending_reset_expiration();
    std::optional<ProtoError> result;
    if (store_[k].state.is_awaiting_remote_headers()) {
        auto r = recv_headers_on(frame, k);
        if (std::holds_alternative<Oversize>(r)) {
            result = stream_error(id, Reason::PROTOCOL_ERROR);
        } else if (auto* err = std::get_if<ProtoError>(&r)) {
            result = *err;
        }
    } else if (!frame.is_end_stream()) {
        update_counts(k, flag);
        return stream_error(id, Reason::PROTOCOL_ERROR);
    } else {
        result = recv_trailers_on(frame, k);
    }
    result = reset_on_recv_stream_err(k, std::move(result));
    update_counts(k, flag);
    return result;
}

std::optional<ProtoError> Streams::recv_data(Data frame) {
    const StreamId id = frame.stream_id;
    const uint32_t sz = static_cast<uint32_t>(frame.flow_len());
    auto found = store_.find(id);
    if (!found) {
        if (id > recv_.max_stream_id) return absorb_data(sz);
        if (is_already_used(id)) {
            if (auto err = absorb_data(sz)) return err;
            return stream_error(id, Reason::STREAM_CLOSED);
        }
        return conn_error(Reason::PROTOCOL_ERROR);
    }
    const Key k = *found;
    const bool flag = store_[k].is_pending_reset_expiration();
    const bool eos = frame.is_end_stream();
    const uint64_t len = frame.data.size();
    std::optional<ProtoError> result = recv_data_on(frame, k);
    if (result && result->is_reset()) release_connection_capacity(sz, false);
    if (!result && !eos && !counts_.budget.charge(len)) {
        result = ProtoError::go_away(Bytes::from_static("too_many_data_frames"),
                                     Reason::ENHANCE_YOUR_CALM, Initiator::Library);
    }
    result = reset_on_recv_stream_err(k, std::move(result));
    update_counts(k, flag);
    return result;
}

std::optional<ProtoError> Streams::recv_reset(const Reset& frame) {
    const StreamId id = frame.stream_id;
    if (id.is_zero()) return conn_error(Reason::PROTOCOL_ERROR);
    if (id > recv_.max_stream_id) return std::nullopt;
    auto found = store_.find(id);
    if (!found)
        return is_still_idle(id) ? std::optional(conn_error(Reason::PROTOCOL_ERROR)) : std::nullopt;
    const Key k = *found;
    if (store_[k].is_pending_open) return conn_error(Reason::PROTOCOL_ERROR);
    const bool flag = store_[k].is_pending_reset_expiration();
    if (store_[k].is_pending_accept) {
        if (!counts_.can_inc_num_remote_reset_streams()) {
            events::emit(events::Level::Warn, "muxwell::proto::streams::recv",
                         "recv_reset; remotely-reset pending-accept streams reached limit");
            update_counts(k, flag);
            return ProtoError::go_away(Bytes::from_static("too_many_resets"),
                                       Reason::ENHANCE_YOUR_CALM, Initiator::Library);
        }
        counts_.inc_num_remote_reset_streams();
    }
    recv_reset_on(frame, k);
    Stream& s = store_[k];
    if (s.response_deadline) {
        s.response_deadline->raise(DeadlineStage::Retired);
        if (s.response_deadline->waiter) s.response_deadline->waiter();
    }
    clear_queue(k);
    reclaim_all_capacity(k);
    check(store_[k].state.is_closed(), "assertion failed: stream.state.is_closed()");
    update_counts(k, flag);
    return std::nullopt;
}

std::optional<ProtoError> Streams::recv_window_update(const WindowUpdate& frame) {
    const StreamId id = frame.stream_id;
    if (id.is_zero()) {
        if (!send_.flow.inc_window(frame.size_increment))
            return conn_error(Reason::FLOW_CONTROL_ERROR);
        assign_connection_capacity(frame.size_increment);
        return std::nullopt;
    }
    auto found = store_.find(id);
    if (!found)
        return is_still_idle(id) ? std::optional(conn_error(Reason::PROTOCOL_ERROR)) : std::nullopt;
    const Key k = *found;
    if (store_[k].is_pending_open) return conn_error(Reason::PROTOCOL_ERROR);
    std::optional<ProtoError> result;
    if (!recv_stream_window_update(k, frame.size_increment))
        result = stream_error(id, Reason::FLOW_CONTROL_ERROR);
    return reset_on_recv_stream_err(k, std::move(result));
}

std::optional<ProtoError> Streams::recv_push_promise(const PushPromise& frame) {
    auto found = store_.find(frame.stream_id);
    if (!found) return conn_error(Reason::PROTOCOL_ERROR);
    if (frame.stream_id > recv_.max_stream_id) return std::nullopt;
    auto open = store_[*found].state.check_recv_open();
    if (auto* err = std::get_if<ProtoError>(&open)) return *err;
    if (!std::get<bool>(open)) return conn_error(Reason::PROTOCOL_ERROR);
    // The client never enables push: every promise that gets here ends the
    // connection (the server role's promised-request checks are not built).
    if (!recv_.push_enabled) return conn_error(Reason::PROTOCOL_ERROR);
    auto admitted = admit_stream(frame.promised_id, true);
    if (auto* err = std::get_if<ProtoError>(&admitted)) return *err;
    return std::nullopt;
}

std::optional<ProtoError> Streams::recv_go_away(const GoAway& frame) {
    if (frame.last_stream_id > send_.max_stream_id) return conn_error(Reason::PROTOCOL_ERROR);
    send_.max_stream_id = frame.last_stream_id;
    const ProtoError err =
        ProtoError::go_away(frame.debug_data, frame.error_code, Initiator::Remote);
    store_.for_each([&](Key k) {
        const Stream& s = store_[k];
        if (s.id <= frame.last_stream_id || !counts_.is_local(s.id)) return;
        const bool flag = s.is_pending_reset_expiration();
        close_for_connection_end(k, err);
        update_counts(k, flag);
    });
    connection_error_ = err;
    return std::nullopt;
}

std::optional<ProtoError> Streams::reset_stream_for_error(StreamId id, Reason reason) {
    auto found = store_.find(id);
    if (!found) {
        check(!id.is_zero(), "assertion failed: !id.is_zero()");
        NextId& next = counts_.is_local(id) ? send_.next_stream_id : recv_.next_id;
        if (!next.overflow && next.id <= id) next.advance_past(id);
        found = store_.insert(Stream(id, 0, 0));
    }
    return send_library_reset(*found, reason, Initiator::Library);
}

}  // namespace corvane::h2
