#pragma once
// The record of one HTTP/2 stream: identifier, state, both windows, its chains
// in the connection-wide frame and event buffers, the wakers of the tasks
// waiting on it, its queue links and marks, and its reference count.
// Records live in the Store and are reached through a Key.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "codec/deadline.hpp"
#include "proto/clock.hpp"
#include "proto/streams/buffer.hpp"
#include "proto/streams/flow_control.hpp"
#include "proto/streams/state.hpp"
#include "proto/waker.hpp"

namespace corvane::h2 {

using SlabIndex = uint32_t;

struct Key {
    SlabIndex index = 0;
    StreamId stream_id;
    bool operator==(const Key&) const = default;
};

// What the peer's declared content length still allows.
struct ContentLength {
    enum class Kind : uint8_t { Omitted, Head, Remaining } kind = Kind::Omitted;
    uint64_t remaining = 0;
    bool operator==(const ContentLength&) const = default;
};

struct Stream {
    Stream(StreamId id, uint32_t init_send_window, uint32_t init_recv_window);

    StreamId id;
    State state;
    bool is_counted = false;
    size_t ref_count = 0;

    std::optional<Key> next_pending_send;
    bool is_pending_send = false;
    FlowControl send_flow;
    uint32_t requested_send_capacity = 0;
    uint64_t buffered_send_data = 0;
    WakerSlot send_task = nullptr;
    // The task that waits for this stream to open before the next request
    // goes out. A slot of its own: sharing the body sender's slot made the
    // two tasks wake each other over and over while the stream waited.
    WakerSlot open_task = nullptr;
    Deque pending_send;
    std::optional<Key> next_pending_send_capacity;
    bool is_pending_send_capacity = false;
    bool send_capacity_inc = false;
    std::optional<Key> next_open;
    bool is_pending_open = false;
    bool is_pending_push = false;
    std::optional<Key> next_pending_accept;
    bool is_pending_accept = false;

    FlowControl recv_flow;
    uint32_t in_flight_recv_data = 0;
    std::optional<Key> next_window_update;
    bool is_pending_window_update = false;
    std::optional<Instant> reset_at;
    std::optional<Key> next_reset_expire;
    Deque pending_recv;
    bool is_recv = true;
    WakerSlot recv_task = nullptr;
    WakerSlot push_task = nullptr;
    // Streams promised on this one and not yet taken (accept-kind queue ends).
    std::optional<std::pair<Key, Key>> pending_push_promises;
    ContentLength content_length;

    std::shared_ptr<ResponseDeadline> response_deadline;

    void ref_inc();
    void ref_dec();
    // How much more the producer may buffer.
    uint32_t capacity(uint64_t max_buffer_size) const;
    void assign_capacity(uint32_t n, uint64_t max_buffer_size);
    void send_data(uint32_t n, uint64_t max_buffer_size);
    void notify_capacity();
    void notify_send() {
        take_and_wake(send_task);
        take_and_wake(open_task);
    }
    void notify_recv() { take_and_wake(recv_task); }
    void notify_push() { take_and_wake(push_task); }
    void notify_all() {
        notify_send();
        notify_recv();
        notify_push();
    }
    bool is_pending_reset_expiration() const { return reset_at.has_value(); }
    bool is_send_ready() const { return !is_pending_open && !is_pending_push; }
    bool is_closed() const;
    bool is_released() const;
    bool is_recv_finished() const { return state.is_recv_end_reached() && pending_recv.is_empty(); }
    std::string debug() const;
};

}  // namespace corvane::h2
