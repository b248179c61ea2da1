// Send scheduling: queueing frames per stream, handing the connection send
// window to the streams that asked for capacity, and choosing the next frame
// for the writer (streams take turns frame by frame; DATA is cut to the frame
// size and the windows).
#include <algorithm>

#include "proto/fatal.hpp"
#include "proto/streams/streams.hpp"

namespace corvane::h2 {

void Streams::queue_frame(Key k, Frame frame) {
    store_[k].pending_send.push_back(frames_, std::move(frame));
    schedule_send(k);
}

void Streams::schedule_send(Key k) {
    if (!store_[k].is_send_ready()) return;
    send_.pending_send.push_back(store_, k);
    wake_conn_task();
}

void Streams::reserve_capacity(Key k, uint32_t capacity) {
    Stream& s = store_[k];
    const uint64_t effective = uint64_t{capacity} + s.buffered_send_data;
    if (effective == s.requested_send_capacity) return;
    if (effective > s.requested_send_capacity) {
        if (s.state.is_send_closed()) return;
        s.requested_send_capacity =
            static_cast<uint32_t>(std::min<uint64_t>(effective, UINT32_MAX));
        try_assign_capacity(k);
    } else {
        s.requested_send_capacity = static_cast<uint32_t>(effective);
        const uint64_t avail = window_as_size(s.send_flow.available());
        if (avail > effective) {
            const uint32_t d = static_cast<uint32_t>(avail - effective);
            (void)s.send_flow.claim_capacity(d);
            assign_connection_capacity(d);
        }
    }
}

void Streams::try_assign_capacity(Key k) {
    Stream& s = store_[k];
    if (s.is_pending_open) return;
    const uint32_t requested = s.requested_send_capacity;
    const uint32_t available = window_as_size(s.send_flow.available());
    const uint32_t window = s.send_flow.window_size();
    const uint32_t additional = std::min(requested - available, window - available);
    if (additional == 0) return;
    if (!s.state.is_send_streaming() && s.buffered_send_data == 0) return;
    if (send_.flow.available() > 0) {
        const uint32_t assign = std::min(additional, static_cast<uint32_t>(send_.flow.available()));
        s.assign_capacity(assign, send_.max_buffer_size);
        (void)send_.flow.claim_capacity(assign);
    }
    const bool has_unavailable = s.send_flow.window_size_raw() >= 0 &&
                                 s.send_flow.window_size_raw() > s.send_flow.available();
    if (int64_t{s.send_flow.available()} < int64_t{s.requested_send_capacity} && has_unavailable) {
        send_.pending_capacity.push_back(store_, k);
    }
    if (s.buffered_send_data > 0 && s.is_send_ready()) send_.pending_send.push_back(store_, k);
}

void Streams::assign_connection_capacity(uint32_t inc) {
    (void)send_.flow.assign_capacity(inc);
    while (send_.flow.available() > 0) {
        auto k = send_.pending_capacity.pop(store_);
        if (!k) return;
        const Stream& s = store_[*k];
        if (s.state.is_send_streaming() || s.buffered_send_data > 0) {
            const bool flag = s.is_pending_reset_expiration();
            try_assign_capacity(*k);
            update_counts(*k, flag);
        }
    }
}

void Streams::reclaim_all_capacity(Key k) {
    Stream& s = store_[k];
    if (s.send_flow.available() > 0) {
        const uint32_t a = static_cast<uint32_t>(s.send_flow.available());
        (void)s.send_flow.claim_capacity(a);
        assign_connection_capacity(a);
    }
}

void Streams::schedule_library_reset(Key k, Reason reason) {
    Stream& s = store_[k];
    if (s.state.is_closed()) return;
    s.state.set_scheduled_reset(reason);
    const uint64_t a = window_as_size(s.send_flow.available());
    if (s.buffered_send_data < a) {
        const uint32_t r = static_cast<uint32_t>(a - s.buffered_send_data);
        (void)s.send_flow.claim_capacity(r);
        assign_connection_capacity(r);
    }
    schedule_send(k);
}

void Streams::clear_queue(Key k) {
    Stream& s = store_[k];
    while (s.pending_send.pop_front(frames_)) {
    }
    s.buffered_send_data = 0;
    s.requested_send_capacity = 0;
}

std::optional<Key> Streams::schedule_pending_open() {
    if (!counts_.can_inc_num_send_streams()) return std::nullopt;
    auto k = send_.pending_open.pop(store_);
    if (!k) return std::nullopt;
    Stream& s = store_[*k];
    counts_.inc_num_send_streams(s);
    s.notify_send();
    return k;
}

bool Streams::buffer_pending(FrameSink& sink) {
    const uint32_t max_frame_len = sink.max_frame_size();
    for (;;) {
        if (!sink.has_capacity()) return true;
        if (auto opened = schedule_pending_open()) {
            send_.pending_send.push_front(store_, *opened);
            try_assign_capacity(*opened);
        }
        auto frame = pop_frame(max_frame_len);
        if (!frame) return false;
        sink.buffer(std::move(*frame));
    }
}

std::optional<Frame> Streams::pop_frame(uint32_t max_frame_len) {
    for (;;) {
        auto k = send_.pending_send.pop(store_);
        if (!k) return std::nullopt;
        Stream& s = store_[*k];
        const bool is_pending_reset = s.is_pending_reset_expiration();
        auto frame = s.pending_send.pop_front(frames_);
        if (!frame) {
            if (auto r = s.state.scheduled_reset_reason()) {
                s.state.set_reset(s.id, *r, Initiator::Library);
                s.notify_all();
                frame = Reset::make(s.id, *r);
            } else {
                update_counts(*k, is_pending_reset);
                continue;
            }
        } else if (auto* data = std::get_if<Data>(&*frame)) {
            const auto sched = s.state.scheduled_reset_reason();
            if (sched && *sched != Reason::NO_ERROR) {
                s.pending_send.push_front(frames_, std::move(*frame));
                clear_queue(*k);
                reclaim_all_capacity(*k);
                send_.pending_send.push_back(store_, *k);
                continue;
            }
            const uint32_t sz = static_cast<uint32_t>(data->data.size());
            const uint32_t stream_cap = window_as_size(s.send_flow.available());
            if (sz > 0 && stream_cap == 0) {
                s.pending_send.push_front(frames_, std::move(*frame));
                continue;
            }
            const uint32_t len = std::min({sz, max_frame_len, stream_cap});
            if (len > 0 && s.send_flow.window_size_raw() < static_cast<int64_t>(len)) {
                s.pending_send.push_front(frames_, std::move(*frame));
                continue;
            }
            s.send_data(len, send_.max_buffer_size);
            (void)send_.flow.assign_capacity(len);
            (void)send_.flow.send_data(len);
            if (len < sz) {
                // The payload is a shared slice: the rest goes back to the front of
                // the stream's chain at once, keeping END_STREAM for the last piece.
                Data rest{data->stream_id, data->data.slice(len, sz - len), data->flags,
                          std::nullopt};
                data->data.truncate(len);
                data->set_end_stream(false);
                data->pad_len.reset();
                s.pending_send.push_front(frames_, Frame{std::move(rest)});
            }
        }
        // The response's final frame goes to the writer: its deadline is staged.
        if (s.response_deadline) {
            const auto* d = std::get_if<Data>(&*frame);
            const auto* h = std::get_if<Headers>(&*frame);
            if ((d && d->is_end_stream()) || (h && h->is_end_stream())) {
                auto& stage = s.response_deadline->stage;
                uint8_t from = static_cast<uint8_t>(DeadlineStage::Registered);
                stage.compare_exchange_strong(from, static_cast<uint8_t>(DeadlineStage::Attached));
            }
        }
        if (!s.pending_send.is_empty() || s.state.is_scheduled_reset())
            send_.pending_send.push_back(store_, *k);
        update_counts(*k, is_pending_reset);
        return frame;
    }
}

}  // namespace corvane::h2
