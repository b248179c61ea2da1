#pragma once
// The engine's two error values.
//
// ProtoError is the inner fault: Reset (a stream error; the driver writes
// RST_STREAM), GoAway (a connection error; GOAWAY then close) or Io (the
// transport failed; the connection ends without GOAWAY). A stream it ends
// keeps it as its close cause.
//
// Error is what every public operation returns to the HTTP client. Its
// display text is user-visible (it appears under "Caused by:"):
//   Error::from(ProtoError::go_away("too_many_data_frames", ENHANCE_YOUR_CALM, Library)).display()
//   == "connection error detected: detected excessive load generating behavior (b\"too_many_data_frames\")"
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "proto/wire_types.hpp"

namespace corvane::h2 {

enum class Initiator : uint8_t { User, Library, Remote };
std::string_view initiator_name(Initiator i);

enum class UserError : uint8_t {
  InactiveStreamId,
  UnexpectedFrameType,
  PayloadTooBig,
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
std::string_view user_error_text(UserError e);
std::string_view user_error_name(UserError e);

// Kinds of transport failure, with fixed short texts for a bare kind.
enum class IoKind : uint8_t {
  NotFound, PermissionDenied, ConnectionRefused, ConnectionReset, ConnectionAborted,
  NotConnected, AddrInUse, AddrNotAvailable, BrokenPipe, AlreadyExists, WouldBlock,
  InvalidInput, InvalidData, TimedOut, WriteZero, Interrupted, Unsupported,
  UnexpectedEof, OutOfMemory, Other,
};
std::string_view io_kind_name(IoKind k);  // "BrokenPipe"
std::string_view io_kind_text(IoKind k);  // "broken pipe"

// A transport failure as the engine keeps it: its kind and, when the
// underlying failure wrapped an inner error, that error's text. System error
// numbers are not kept.
struct IoError {
  IoKind kind = IoKind::Other;
  std::optional<std::string> message;
  std::string display() const { return message ? *message : std::string(io_kind_text(kind)); }
  bool operator==(const IoError&) const = default;
};

struct ProtoError {
  struct Reset {
    StreamId stream_id;
    Reason reason;
    Initiator initiator;
    bool operator==(const Reset&) const = default;
  };
  struct GoAway {
    DebugData debug_data;
    Reason reason;
    Initiator initiator;
    bool operator==(const GoAway&) const = default;
  };
  std::variant<Reset, GoAway, IoError> v;

  static ProtoError reset(StreamId id, Reason r, Initiator i) { return {Reset{id, r, i}}; }
  static ProtoError go_away(DebugData d, Reason r, Initiator i) { return {GoAway{std::move(d), r, i}}; }
  static ProtoError library_go_away(Reason r) { return go_away({}, r, Initiator::Library); }
  static ProtoError io(IoKind k, std::optional<std::string> msg = std::nullopt) {
    return {IoError{k, std::move(msg)}};
  }

  const Reset* as_reset() const { return std::get_if<Reset>(&v); }
  const GoAway* as_go_away() const { return std::get_if<GoAway>(&v); }
  const IoError* as_io() const { return std::get_if<IoError>(&v); }
  // Local: a reset or GOAWAY initiated by the user or the library, or any I/O error.
  bool is_local() const;
  std::string debug() const;
  bool operator==(const ProtoError&) const = default;
};

class Error {
 public:
  struct Reset {
    StreamId stream_id;
    Reason reason;
    Initiator initiator;
    bool operator==(const Reset&) const = default;
  };
  struct GoAway {
    DebugData debug_data;
    Reason reason;
    Initiator initiator;
    bool operator==(const GoAway&) const = default;
  };
  using Kind = std::variant<Reset, GoAway, Reason, UserError, IoError>;

  explicit Error(Kind k) : kind_(std::move(k)) {}
  static Error from(const ProtoError& e);
  static Error from(Reason r) { return Error(Kind{r}); }
  static Error from(UserError u) { return Error(Kind{u}); }

  const Kind& kind() const { return kind_; }
  std::optional<Reason> reason() const;
  bool is_io() const { return std::holds_alternative<IoError>(kind_); }
  IoError into_io() const { return std::get<IoError>(kind_); }
  std::string display() const;
  std::string debug() const;
  bool operator==(const Error&) const = default;

 private:
  Kind kind_;
};

// b"..." with \0 \t \n \r \" \\ escaped and other non-printable bytes as \xNN.
std::string byte_string_debug(std::string_view bytes);

}  // namespace corvane::h2
