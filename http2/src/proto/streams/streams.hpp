#pragma once
// The shared streams state of one connection: every stream record, the
// counts, the receive side (events, connection receive window, reset
// expiration), the send side (scheduler queues, connection send window,
// outbound frame chains), the connection error and the connection task's
// waker. One strand touches it (the connection task and the request tasks
// of the HTTP client run on one executor), so it needs no lock.
//
// The connection driver dispatches frames into it (recv_*), lets it fill
// the frame writer (buffer_pending) and asks it for window updates; the HTTP
// client's handles (SendRequest, StreamRef) call the request, response and
// body operations with a Key and a Waiter.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "frame/frame.hpp"
#include "proto/clock.hpp"
#include "proto/error.hpp"
#include "proto/streams/counts.hpp"
#include "proto/streams/store.hpp"
#include "proto/streams/streams_config.hpp"
#include "proto/waker.hpp"

namespace corvane::h2 {

// A response head as the client receives it.
struct Response {
    uint16_t status = 200;
    HeaderMap headers;
};

// A request head as the client hands it over; its body never passes here.
struct Request {
    Method method = Method::get();
    std::optional<std::string> scheme;
    std::optional<std::string> authority;
    std::string path_and_query;
    HeaderMap headers;
    std::optional<std::string> protocol;  // extended CONNECT
    bool version_is_http2 = false;
};

// Received events queued per stream for the reader.
struct Event {
    struct Headers {
        Response head;
    };
    struct Informational {
        Response head;
    };
    struct Data {
        Bytes payload;
        bool more;  // no END_STREAM: charged to the small-DATA budget
    };
    struct Trailers {
        HeaderMap fields;
    };
    std::variant<Headers, Informational, Data, Trailers> v;
};

// The frame writer as the streams layer sees it.
class FrameSink {
  public:
    virtual ~FrameSink() = default;
    // No frame in progress and enough free buffer room.
    virtual bool has_capacity() const = 0;
    virtual void buffer(Frame frame) = 0;
    virtual uint32_t max_frame_size() const = 0;
};

struct Pending {};
// A poll's answer: Pending, the value, or the error to hand to the caller.
template <class T>
using Poll = std::variant<Pending, T, Error>;

class Streams {
  public:
    Streams(const StreamsConfig& config, Clock clock = system_clock());

    // --- References and handles ---
    void clone_ref(Key k);
    void drop_stream_ref(Key k);
    void close_recv_side(Key k);
    void drop_streams_handle();
    void add_handle() { ++handle_count_; }
    bool is_in_use() const { return counts_.has_streams() || handle_count_ >= 2; }
    StreamId last_processed_id() const { return recv_.last_processed_id; }

    // --- Opening streams (client role) ---
    // SendRequest::poll_ready on the handle's pending stream (the caller
    // releases its reference to it once this answers ready).
    Poll<std::monostate> poll_ready(std::optional<Key> pending, Waiter* w);
    struct Opened {
        Key key;
        bool wait_for_open;  // keep a reference in the handle's `pending`
    };
    std::variant<Opened, Error> send_request(Request req, bool end_of_stream,
                                             const std::optional<Key>& pending);
    static std::optional<UserError> check_send_headers(const HeaderMap& fields);

    // --- Response and body (client tasks) ---
    Poll<Response> poll_response(Key k, Waiter* w);
    Poll<std::optional<Bytes>> poll_body_data(Key k, Waiter* w);  // nullopt: end of data
    Poll<std::optional<HeaderMap>> poll_body_trailers(Key k, Waiter* w);
    bool is_recv_finished(Key k) const { return store_[k].is_recv_finished(); }
    std::optional<UserError> release_capacity(Key k, uint64_t size);

    // --- Request body (client tasks) ---
    void reserve_capacity(Key k, uint32_t capacity);
    uint32_t capacity(Key k) const { return store_[k].capacity(send_.max_buffer_size); }
    Poll<std::optional<uint32_t>> poll_capacity(Key k, Waiter* w);  // nullopt: no longer sending
    std::optional<UserError> send_data(Key k, Bytes payload, bool end_of_stream);
    std::optional<UserError> send_trailers(Key k, HeaderMap trailers);
    Poll<Reason> poll_reset(Key k, Waiter* w);
    void send_reset(Key k, Reason reason);  // on the caller's behalf

    // --- Connection side ---
    std::optional<ProtoError> recv_headers(Headers frame);
    std::optional<ProtoError> recv_data(Data frame);
    std::optional<ProtoError> recv_reset(const Reset& frame);
    std::optional<ProtoError> recv_window_update(const WindowUpdate& frame);
    std::optional<ProtoError> recv_push_promise(const PushPromise& frame);
    std::optional<ProtoError> recv_go_away(const GoAway& frame);
    void recv_eof(bool clear_pending_accept);
    void handle_error(const ProtoError& err);
    // A stream error the read loop found (RST_STREAM via the library's limit).
    std::optional<ProtoError> reset_stream_for_error(StreamId id, Reason reason);
    void expire_reset_streams();
    // Buffers frames while the sink has room; true when it stopped on a full sink.
    bool buffer_pending(FrameSink& sink);
    // Writes due WINDOW_UPDATEs (connection first); false when the sink filled up.
    bool write_window_updates(FrameSink& sink);
    std::optional<StreamId> take_refused() { return std::exchange(recv_.refused, std::nullopt); }
    bool has_refused() const { return recv_.refused.has_value(); }
    void set_target_connection_window(uint32_t size);
    // SETTINGS: the peer's (after the ACK is buffered), and our own once acknowledged.
    std::optional<ProtoError> apply_peer_settings(const Settings& s, bool is_initial);
    std::optional<ProtoError> apply_local_settings(const Settings& s);
    bool has_queued_frames() const { return !send_.pending_send.is_empty() || !frames_.empty(); }

    // --- Response send deadlines (server role; the client never registers one) ---
    // Registers a deadline for the stream's response; stage Registered.
    void register_response_deadline(Key k, std::shared_ptr<ResponseDeadline> d);
    // Gives up on expired responses (the stream is reset with CANCEL while its
    // final frame is still queued; past that the connection fails), retires
    // finished ones, keeps the earliest remaining instant as the timer and
    // stores `conn` as the connection task. Woken when the timer is already due.
    std::optional<IoError> sweep_response_send_deadlines(Waiter* conn);
    void clear_response_send_deadlines();
    std::optional<Instant> deadline_timer() const { return deadline_timer_; }
    size_t response_deadline_count() const { return response_deadlines_.size(); }

    void set_conn_task(Waiter* w) { conn_task_ = w; }
    // Clears every slot that still holds `w`: a waiter that goes away (its task
    // was cancelled) must not be woken afterwards.
    void forget_waiter(const Waiter* w);
    void wake_conn_task() { take_and_wake(conn_task_); }
    const std::optional<ProtoError>& connection_error() const { return connection_error_; }

    // Read access for the driver and for tests.
    const Store& store() const { return store_; }
    Store& store() { return store_; }
    const Counts& counts() const { return counts_; }
    Counts& counts() { return counts_; }
    const FlowControl& conn_recv_flow() const { return recv_.flow; }
    const FlowControl& conn_send_flow() const { return send_.flow; }
    uint32_t in_flight_data() const { return recv_.in_flight_data; }
    uint64_t handle_count() const { return handle_count_; }
    uint32_t send_init_window() const { return send_.init_window; }
    uint32_t recv_init_window() const { return recv_.init_window; }
    StreamId send_max_stream_id() const { return send_.max_stream_id; }
    Instant now() const { return store_.now(); }

  private:
    struct NextId {
        StreamId id;
        bool overflow = false;
        // Uses up id; the next one is id + 2, or the overflow mark past 2^31-1.
        void advance_past(StreamId used);
    };
    struct Recv {
        Buffer<Event> events;
        NextId next_id;
        std::optional<StreamId> refused;
        Duration reset_grace_period;
        FlowControl flow;
        Queue<queue_kind::NextWindowUpdate> pending_window_updates;
        Queue<queue_kind::NextAccept> pending_accept;
        Queue<queue_kind::NextResetExpire> pending_reset_expiration;
        uint32_t init_window = kDefaultInitialWindow;
        uint32_t in_flight_data = 0;
        StreamId last_processed_id;
        StreamId max_stream_id = StreamId::max();
        bool push_enabled = false;
        bool connect_protocol_enabled = false;
    };
    struct Send {
        NextId next_stream_id;
        StreamId max_stream_id = StreamId::max();
        uint32_t init_window;
        bool peer_push_enabled = true;
        bool extended_connect_enabled = false;
        // Prioritize
        FlowControl flow;
        uint64_t max_buffer_size;
        Queue<queue_kind::NextSend> pending_send;
        Queue<queue_kind::NextSendCapacity> pending_capacity;
        Queue<queue_kind::NextOpen> pending_open;
    };

    // Scheduling (send side).
    void queue_frame(Key k, Frame frame);
    void schedule_send(Key k);
    void try_assign_capacity(Key k);
    void assign_connection_capacity(uint32_t inc);
    void schedule_library_reset(Key k, Reason reason);
    void reclaim_all_capacity(Key k);
    std::optional<Frame> pop_frame(uint32_t max_frame_len);
    std::optional<Key> schedule_pending_open();
    void clear_queue(Key k);
    std::optional<UserError> send_headers(Headers frame, Key k);
    std::optional<ProtoError> send_library_reset(Key k, Reason reason, Initiator initiator,
                                                 bool counts_against_limit = true);
    void reset_stream(Key k, Reason reason, Initiator initiator);  // send_reset
    bool recv_stream_window_update(Key k, uint32_t inc);
    void update_counts(Key k, bool was_reset_counted) {
        counts_.update_stream_counts(store_, k, was_reset_counted);
    }
    void close_for_connection_end(Key k, const ProtoError& err);

    // Receive side.
    std::variant<bool, ProtoError> admit_stream(StreamId id, bool push_promise);
    struct Oversize {};
    std::variant<std::monostate, Oversize, ProtoError> recv_headers_on(Headers& frame, Key k);
    std::optional<ProtoError> recv_trailers_on(Headers& frame, Key k);
    bool is_still_idle(StreamId id) const;
    std::optional<ProtoError> recv_data_on(Data& frame, Key k);
    std::optional<ProtoError> charge_connection_window(uint32_t sz);
    void release_connection_capacity(uint32_t size, bool wake_conn);
    std::optional<ProtoError> absorb_data(uint32_t sz);
    std::optional<UserError> release_stream_capacity(Key k, uint32_t size, bool wake_conn);
    void recv_reset_on(const Reset& frame, Key k);
    void enqueue_reset_expiration(Key k);
    std::optional<ProtoError> reset_on_recv_stream_err(Key k, std::optional<ProtoError> result);
    bool is_already_used(StreamId id) const;
    void push_event(Key k, Event e);
    void cancel_if_unreferenced(Key k);
    void discard_received(Key k);

    Counts counts_;
    Recv recv_;
    Send send_;
    Buffer<Frame> frames_;
    std::optional<ProtoError> connection_error_;
    WakerSlot conn_task_ = nullptr;
    struct DeadlineEntry {
        StreamId stream_id;
        std::shared_ptr<ResponseDeadline> record;
    };
    std::vector<DeadlineEntry> response_deadlines_;
    std::optional<Instant> deadline_timer_;
    Store store_;
    uint64_t handle_count_ = 1;
};

}  // namespace corvane::h2
