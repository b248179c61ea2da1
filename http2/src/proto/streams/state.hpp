#pragma once
// The stream state machine (RFC 9113 section 5.1) with the engine's close
// causes. Transitions the peer can provoke fail with a connection error
// PROTOCOL_ERROR and leave the state unchanged; opening a stream for sending
// in a forbidden state is the user error UnexpectedFrameType.
#include <string>
#include <type_traits>
#include <variant>

#include "proto/error.hpp"

namespace corvane::h2 {

enum class Peer : uint8_t { AwaitingHeaders, Streaming };

struct Cause {
    struct EndStream {
        bool operator==(const EndStream&) const = default;
    };
    struct Error {
        ProtoError error;
        bool operator==(const Error&) const = default;
    };
    // The peer reset the stream after it had already sent END_STREAM.
    struct ErrorAfterEndStream {
        ProtoError error;
        bool operator==(const ErrorAfterEndStream&) const = default;
    };
    // The engine will reset the stream with this reason; RST_STREAM not yet written.
    struct ScheduledLibraryReset {
        Reason reason;
        bool operator==(const ScheduledLibraryReset&) const = default;
    };
    std::variant<EndStream, Error, ErrorAfterEndStream, ScheduledLibraryReset> v;
    bool operator==(const Cause&) const = default;
};

class State {
  public:
    struct Idle {
        bool operator==(const Idle&) const = default;
    };
    struct ReservedLocal {
        bool operator==(const ReservedLocal&) const = default;
    };
    struct ReservedRemote {
        bool operator==(const ReservedRemote&) const = default;
    };
    struct Open {
        Peer local, remote;
        bool operator==(const Open&) const = default;
    };
    struct HalfClosedLocal {  // this side sent END_STREAM; the peer's progress
        Peer remote;
        bool operator==(const HalfClosedLocal&) const = default;
    };
    struct HalfClosedRemote {  // the peer sent END_STREAM; this side's progress
        Peer local;
        bool operator==(const HalfClosedRemote&) const = default;
    };
    struct Closed {
        Cause cause;
        bool operator==(const Closed&) const = default;
    };
    using Inner = std::variant<Idle, ReservedLocal, ReservedRemote, Open, HalfClosedLocal,
                               HalfClosedRemote, Closed>;

    State() = default;
    template <class T>
    requires(!std::is_same_v<std::decay_t<T>, State> && std::is_constructible_v<Inner, T>)
        State(T&& v)
        : inner_(std::forward<T>(v)) {}  // NOLINT: implicit from each variant
    const Inner& inner() const { return inner_; }
    bool operator==(const State&) const = default;

    // Transitions.
    [[nodiscard]] std::optional<UserError> send_open(bool eos);
    // ok(initial) or a connection error; informational = status 100..199.
    [[nodiscard]] std::variant<bool, ProtoError> recv_open(bool eos, bool informational);
    [[nodiscard]] std::optional<ProtoError> reserve_remote();
    [[nodiscard]] std::optional<ProtoError> recv_close();
    void send_close();
    void recv_reset(StreamId id, Reason reason, bool queued);
    void handle_error(const ProtoError& e);
    void recv_eof();
    void set_reset(StreamId id, Reason reason, Initiator initiator);
    void set_scheduled_reset(Reason reason);

    // Queries.
    bool is_closed() const { return std::holds_alternative<Closed>(inner_); }
    bool is_send_streaming() const;
    bool is_send_closed() const;
    bool is_recv_streaming() const;
    bool is_awaiting_remote_headers() const;
    bool is_scheduled_reset() const;
    std::optional<Reason> scheduled_reset_reason() const;
    bool is_local_error() const;
    bool is_end_stream() const;  // Closed(EndStream)
    // A closed stream's error (Error or ErrorAfterEndStream cause), if any.
    const ProtoError* closed_error() const;
    // true: more may arrive; false: nothing more will; error: why it ended.
    std::variant<bool, ProtoError> check_recv_open() const;
    // HalfClosedRemote, Closed(EndStream) or Closed(ErrorAfterEndStream).
    bool is_recv_end_reached() const;

    std::string debug() const;

  private:
    Inner inner_ = Idle{};
};

}  // namespace corvane::h2
