#pragma once
// The connection driver: a sans-I/O core that the shell polls on its strand.
// One poll writes owed control frames, reads and dispatches every whole frame
// fed so far, turns errors into RST_STREAM or GOAWAY, writes window updates
// and the streams' frames, flushes, and walks Open -> Closing -> Closed.
//
//   core.feed(bytes_read);          // or core.set_eof() / core.set_read_error(e)
//   auto r = core.poll(&conn_waiter);
//   // Pending: pump the writer's output, wait for input or a wake-up
//   // Ready: the connection is over (success or Error)
#include <memory>
#include <optional>
#include <variant>

#include "codec/framed_read.hpp"
#include "proto/connection/frame_writer.hpp"
#include "proto/connection/ping_pong.hpp"
#include "proto/streams/streams.hpp"

namespace corvane::h2 {

struct Done {};
using ConnPoll = std::variant<Pending, Done, Error>;

class Connection {
  public:
    Connection(std::shared_ptr<Streams> streams, std::unique_ptr<FrameWriter> writer,
               FramedRead reader, Settings local_settings);
    ~Connection();

    // Input from the transport.
    void feed(std::span<const uint8_t> bytes) { reader_.feed(bytes); }
    void set_eof() { reader_.set_eof(); }
    void set_read_error(IoError e) { read_error_ = std::move(e); }

    ConnPoll poll(Waiter* self);

    // The HTTP client's adaptive window: accepted only with no local SETTINGS outstanding.
    std::optional<UserError> queue_local_settings(Settings s);
    std::optional<UserPings> ping_pong() { return ping_.take_user_pings(); }

    enum class StateKind { Open, Closing, Closed };
    StateKind state() const { return state_.kind; }
    FramedRead& reader() { return reader_; }
    FrameWriter& writer() { return *writer_; }
    const std::shared_ptr<Streams>& shared_streams() const { return streams_; }

  private:
    struct State {
        StateKind kind = StateKind::Open;
        Reason reason;
        Initiator initiator = Initiator::Library;
    };
    struct GoAwayState {
        std::optional<GoAway> pending_frame;
        std::optional<std::pair<StreamId, Reason>> announced;
        bool close_when_sent = false;
    };
    struct SettingsState {
        enum class Local { Queued, AwaitingAck, Acked } local = Local::AwaitingAck;
        Settings local_frame;
        std::optional<Settings> remote;
        bool peer_initial_seen = false;
    };
    struct InnerDone {};
    using Inner = std::variant<Pending, InnerDone, ProtoError>;
    enum class Outcome { KeepReading, Finished };

    ConnPoll main_loop(Waiter* self);
    Inner poll_inner(Waiter* self);
    // Flush once when the writer has no room: nullopt = ready, else Pending / the error.
    std::optional<Inner> writer_ready();
    std::optional<Inner> write_control_frames(Waiter* self);
    std::variant<Outcome, ProtoError> recv_frame(std::optional<Frame> frame);
    std::optional<ProtoError> handle_settings_frame(Settings s);
    std::optional<ProtoError> apply_acknowledged_settings(const Settings& s);
    void handle_poll_error(Reason reason, Bytes debug_data, Initiator initiator);
    void go_away_and_close(Reason reason, Bytes debug_data);
    // Writes pending work: nullopt when done for this poll, else Pending / the error.
    std::optional<ConnPoll> write_pending(Waiter* self);
    ConnPoll take_final_result();

    std::shared_ptr<Streams> streams_;
    std::unique_ptr<FrameWriter> writer_;
    FramedRead reader_;
    std::optional<IoError> read_error_;
    State state_;
    std::optional<GoAway> received_go_away_;
    GoAwayState go_away_;
    SettingsState settings_;
    PingPong ping_;
    bool closing_flushed_ = false;
};

}  // namespace corvane::h2
