#pragma once
// The errors the codec hands to the connection layer.
//
// ProtoError is the engine's inner error: Reset (reset one stream), GoAway
// (end the connection with GOAWAY) or Io (the transport failed). The frame
// decoder returns Reset and GoAway with the initiator Library; the writer's
// flush returns Io. UserError is a misuse by the caller; the writer's only
// one is PayloadTooBig.
#include <cstdint>
#include <string>
#include <string_view>

#include "bytes/bytes.hpp"
#include "frame/debug_fmt.hpp"
#include "frame/reason.hpp"
#include "frame/stream_id.hpp"

namespace corvane::h2 {

// Who caused a reset or GOAWAY.
enum class Initiator : uint8_t { User, Library, Remote };
void debug_fmt(DebugOut& out, Initiator who);  // User, Library, Remote

// Kinds of transport failure, each with a short lower-case text.
enum class IoErrorKind : uint8_t {
    Other,
    ConnectionReset,
    ConnectionAborted,
    BrokenPipe,
    UnexpectedEof,
    WriteZero,
    TimedOut,
    NotConnected,
};
// "connection reset", "broken pipe", "unexpected end of file", "write zero", ...
std::string_view io_error_kind_text(IoErrorKind kind);

struct IoError {
    IoErrorKind kind = IoErrorKind::Other;
    std::string message;  // empty: the kind's text stands alone

    // The message when there is one, else the kind's text.
    std::string text() const {
        return message.empty() ? std::string(io_error_kind_text(kind)) : message;
    }
    friend bool operator==(const IoError&, const IoError&) = default;
};

struct ProtoError {
    enum class Kind : uint8_t { Reset, GoAway, Io };
    Kind kind = Kind::GoAway;
    StreamId stream_id;  // Reset
    Reason reason;       // Reset, GoAway
    Initiator initiator = Initiator::Library;
    Bytes debug_data;  // GoAway
    IoError io;        // Io

    static ProtoError reset(StreamId id, Reason reason, Initiator who) {
        return ProtoError{Kind::Reset, id, reason, who, {}, {}};
    }
    static ProtoError go_away(Bytes debug_data, Reason reason, Initiator who) {
        return ProtoError{Kind::GoAway, {}, reason, who, std::move(debug_data), {}};
    }
    static ProtoError from_io(IoError error) {
        return ProtoError{Kind::Io, {}, {}, Initiator::Library, {}, std::move(error)};
    }
    bool is_reset() const { return kind == Kind::Reset; }
    bool is_go_away() const { return kind == Kind::GoAway; }
    bool is_io() const { return kind == Kind::Io; }
};

// The caller's misuse of the engine's API; texts in proto/error.cpp.
enum class UserError : uint8_t {
    InactiveStreamId,
    UnexpectedFrameType,
    PayloadTooBig,  // "payload too big"
    Rejected,
    ReleaseCapacityTooBig,
    OverflowedStreamId,
    MalformedHeaders,
    MissingUriSchemeAndAuthority,
    PollResetAfterSendResponse,
    SendPingWhilePending,
    SendSettingsWhilePending,
    PeerDisabledServerPush,
    InvalidInformationalStatusCode,
};
std::string_view user_error_text(UserError error);

}  // namespace corvane::h2
