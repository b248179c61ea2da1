// The shared state: creation, references, connection end, settings and
// connection-level windows.
#include "proto/streams/streams.hpp"

#include <algorithm>

#include "proto/fatal.hpp"
#include "trace/events.hpp"

namespace corvane::h2 {

void Streams::NextId::advance_past(StreamId used) {
    const uint64_t next = uint64_t{used.value()} + 2;
    if (next > StreamId::kMax) {
        overflow = true;
    } else {
        id = StreamId(static_cast<uint32_t>(next));
    }
}

Streams::Streams(const StreamsConfig& config, Clock clock)
    : counts_(Role::Client, config), store_(std::move(clock)) {
    check(recv_.flow.inc_window(kDefaultInitialWindow), "invalid initial remote window size");
    check(recv_.flow.assign_capacity(kDefaultInitialWindow), "invalid initial remote window size");
    recv_.next_id.id = StreamId(2);
    recv_.reset_grace_period = config.reset_grace_period;
    recv_.push_enabled = config.push_enabled;
    recv_.connect_protocol_enabled = config.connect_protocol_enabled;

    check(send_.flow.inc_window(config.peer_initial_window), "invalid initial window size");
    (void)send_.flow.assign_capacity(config.peer_initial_window);
    send_.next_stream_id.id = config.first_local_stream_id;
    send_.init_window = config.peer_initial_window;
    send_.max_buffer_size = config.send_buffer_limit;
}

// --- References ---

void Streams::forget_waiter(const Waiter* w) {
    auto clear = [w](WakerSlot& slot) {
        if (slot == w) slot = nullptr;
    };
    clear(conn_task_);
    store_.for_each([&](Key k) {
        Stream& s = store_[k];
        clear(s.send_task);
        clear(s.open_task);
        clear(s.recv_task);
        clear(s.push_task);
    });
}

void Streams::clone_ref(Key k) {
    store_[k].ref_inc();
    ++handle_count_;
}

void Streams::drop_stream_ref(Key k) {
    --handle_count_;
    Stream& s = store_[k];
    s.ref_dec();
    if (s.ref_count == 0 && s.is_closed()) wake_conn_task();
    const bool was_reset_counted = s.is_pending_reset_expiration();
    cancel_if_unreferenced(k);
    if (store_[k].ref_count == 0) {
        Stream& st = store_[k];
        if (st.in_flight_recv_data != 0) {
            release_connection_capacity(st.in_flight_recv_data, true);
            st.in_flight_recv_data = 0;
        }
        discard_received(k);
        Queue<queue_kind::NextAccept> promised(
            std::exchange(store_[k].pending_push_promises, std::nullopt));
        while (auto p = promised.pop(store_)) {
            const bool flag = store_[*p].is_pending_reset_expiration();
            cancel_if_unreferenced(*p);
            update_counts(*p, flag);
        }
    }
    update_counts(k, was_reset_counted);
}

void Streams::cancel_if_unreferenced(Key k) {
    const Stream& s = store_[k];
    if (s.ref_count != 0 || s.state.is_closed()) return;
    schedule_library_reset(k, Reason::CANCEL);
    enqueue_reset_expiration(k);
}

void Streams::discard_received(Key k) {
    Stream& s = store_[k];
    uint32_t total = 0;
    while (auto e = s.pending_recv.pop_front(recv_.events)) {
        if (const auto* d = std::get_if<Event::Data>(&e->v)) {
            const uint64_t sum = uint64_t{total} + d->payload.size();
            total =
                static_cast<uint32_t>(std::min<uint64_t>({sum, UINT32_MAX, s.in_flight_recv_data}));
            if (d->more) counts_.budget.refund(d->payload.size());
        }
    }
    if (total != 0) {
        s.in_flight_recv_data -= total;
        release_connection_capacity(total, true);
    }
}

void Streams::close_recv_side(Key k) {
    store_[k].is_recv = false;
    discard_received(k);
}

void Streams::drop_streams_handle() {
    --handle_count_;
    if (handle_count_ == 1) wake_conn_task();
}

// --- Connection end ---

void Streams::close_for_connection_end(Key k, const ProtoError& err) {
    Stream& s = store_[k];
    s.state.handle_error(err);
    s.notify_all();
    clear_queue(k);
    reclaim_all_capacity(k);
}

void Streams::recv_eof(bool clear_pending_accept) {
    if (!connection_error_) {
        connection_error_ =
            io_error(IoErrorKind::BrokenPipe, "connection closed because of a broken pipe");
    }
    const ProtoError eof =
        io_error(IoErrorKind::BrokenPipe, "stream closed because of a broken pipe");
    store_.for_each([&](Key k) {
        const bool flag = store_[k].is_pending_reset_expiration();
        close_for_connection_end(k, eof);
        update_counts(k, flag);
    });
    while (auto k = recv_.pending_window_updates.pop(store_))
        update_counts(*k, store_[*k].is_pending_reset_expiration());
    while (auto k = recv_.pending_reset_expiration.pop(store_)) update_counts(*k, true);
    if (clear_pending_accept) {
        while (auto k = recv_.pending_accept.pop(store_)) update_counts(*k, false);
    }
    while (auto k = send_.pending_capacity.pop(store_))
        update_counts(*k, store_[*k].is_pending_reset_expiration());
    while (auto k = send_.pending_send.pop(store_)) {
        Stream& s = store_[*k];
        if (auto r = s.state.scheduled_reset_reason()) {
            s.state.set_reset(s.id, *r, Initiator::Library);
            s.notify_all();
        }
        update_counts(*k, s.is_pending_reset_expiration());
    }
    while (auto k = send_.pending_open.pop(store_))
        update_counts(*k, store_[*k].is_pending_reset_expiration());
}

void Streams::handle_error(const ProtoError& err) {
    store_.for_each([&](Key k) {
        const bool flag = store_[k].is_pending_reset_expiration();
        close_for_connection_end(k, err);
        update_counts(k, flag);
    });
    connection_error_ = err;
}

std::optional<ProtoError> Streams::reset_on_recv_stream_err(Key k,
                                                            std::optional<ProtoError> result) {
    if (!result || !result->is_reset()) return result;
    if (!counts_.can_inc_num_local_error_resets()) {
        events::emit_with(events::Level::Warn, "muxwell::proto::streams::streams", [&] {
            return "reset_on_recv_stream_err; locally-reset streams reached limit (" +
                   std::to_string(*counts_.max_local_error_resets()) + ")";
        });
        return ProtoError::go_away(Bytes::from_static("too_many_internal_resets"),
                                   Reason::ENHANCE_YOUR_CALM, Initiator::Library);
    }
    counts_.inc_num_local_error_resets();
    reset_stream(k, result->reason, result->initiator);
    enqueue_reset_expiration(k);
    store_[k].notify_recv();
    return std::nullopt;
}

void Streams::expire_reset_streams() {
    const Instant now = store_.now();
    while (auto head = recv_.pending_reset_expiration.peek()) {
        const Instant at = *store_[*head].reset_at;
        const Duration elapsed = now > at ? Duration(now - at) : Duration::zero();
        if (elapsed <= recv_.reset_grace_period) return;
        recv_.pending_reset_expiration.pop(store_);
        update_counts(*head, true);
    }
}

// --- Connection-level windows and settings ---

void Streams::set_target_connection_window(uint32_t size) {
    check(size <= kMaxWindowSize, "assertion failed: size <= proto::MAX_WINDOW_SIZE");
    const int64_t current = int64_t{recv_.flow.available()} + recv_.in_flight_data;
    if (current > INT32_MAX) return;
    FlowControl next = recv_.flow;
    const bool ok = size > current ? next.assign_capacity(static_cast<uint32_t>(size - current))
                                   : next.claim_capacity(static_cast<uint32_t>(current - size));
    if (!ok) return;
    recv_.flow = next;
    if (recv_.flow.unclaimed_capacity()) wake_conn_task();
}

bool Streams::write_window_updates(FrameSink& sink) {
    if (auto inc = recv_.flow.unclaimed_capacity()) {
        if (!sink.has_capacity()) return false;
        sink.buffer(WindowUpdate{StreamId::zero(), *inc});
        check(recv_.flow.inc_window(*inc), "unexpected flow control state");
    }
    while (sink.has_capacity()) {
        auto k = recv_.pending_window_updates.pop(store_);
        if (!k) return true;
        Stream& s = store_[*k];
        if (s.state.is_recv_streaming()) {
            if (auto inc = s.recv_flow.unclaimed_capacity()) {
                sink.buffer(WindowUpdate{s.id, *inc});
                check(s.recv_flow.inc_window(*inc), "unexpected flow control state");
            }
        }
        update_counts(*k, s.is_pending_reset_expiration());
    }
    return recv_.pending_window_updates.is_empty();
}

std::optional<ProtoError> Streams::apply_local_settings(const Settings& s) {
    if (s.enable_connect_protocol) recv_.connect_protocol_enabled = *s.enable_connect_protocol != 0;
    if (!s.initial_window_size) return std::nullopt;
    const uint32_t next = *s.initial_window_size, old = recv_.init_window;
    recv_.init_window = next;
    bool ok = true;
    if (next > old) {
        const uint32_t inc = next - old;
        store_.for_each([&](Key k) {
            Stream& st = store_[k];
            ok = ok && st.recv_flow.inc_window(inc) && st.recv_flow.assign_capacity(inc);
        });
    } else if (next < old) {
        const uint32_t dec = old - next;
        store_.for_each([&](Key k) { ok = ok && store_[k].recv_flow.dec_recv_window(dec); });
    }
    if (!ok) return library_go_away(Reason::FLOW_CONTROL_ERROR);
    return std::nullopt;
}

std::optional<ProtoError> Streams::apply_peer_settings(const Settings& s, bool is_initial) {
    counts_.apply_remote_settings(s.max_concurrent_streams, is_initial);
    if (s.enable_connect_protocol) send_.extended_connect_enabled = *s.enable_connect_protocol != 0;
    bool ok = true;
    if (s.initial_window_size) {
        const uint32_t next = *s.initial_window_size, old = send_.init_window;
        send_.init_window = next;
        if (next > old) {
            store_.for_each([&](Key k) { ok = ok && recv_stream_window_update(k, next - old); });
        } else if (next < old) {
            const uint32_t dec = old - next;
            uint64_t reclaimed = 0;
            store_.for_each([&](Key k) {
                Stream& st = store_[k];
                if (st.state.is_send_closed() && st.buffered_send_data == 0) return;
                ok = ok && st.send_flow.dec_send_window(dec);
                const int32_t window = std::max(st.send_flow.window_size_raw(), 0);
                if (st.send_flow.available() > window) {
                    const uint32_t excess =
                        static_cast<uint32_t>(st.send_flow.available() - window);
                    (void)st.send_flow.claim_capacity(excess);
                    reclaimed += excess;
                }
            });
            if (reclaimed != 0)
                assign_connection_capacity(
                    static_cast<uint32_t>(std::min<uint64_t>(reclaimed, kMaxWindowSize)));
        }
    }
    if (s.enable_push) send_.peer_push_enabled = *s.enable_push != 0;
    if (!ok) return library_go_away(Reason::FLOW_CONTROL_ERROR);
    return std::nullopt;
}

}  // namespace corvane::h2
