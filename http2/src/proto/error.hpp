#pragma once
// The engine's boundary error, and the helpers the stream layer needs on the
// inner ProtoError (codec/proto_error.hpp).
//
// Error is what every public operation returns to the HTTP client. Its
// display text is user-visible (it appears under "Caused by:"):
//   Error::from(go_away("too_many_data_frames", ENHANCE_YOUR_CALM, Library)).display()
//   == "connection error detected: detected excessive load generating behavior
//   (b\"too_many_data_frames\")"
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "codec/proto_error.hpp"

namespace corvane::h2 {

std::string_view user_error_name(UserError e);       // "InactiveStreamId"
std::string_view io_error_kind_name(IoErrorKind k);  // "BrokenPipe"

// A connection error of the engine's own: no debug data, initiator Library.
inline ProtoError library_go_away(Reason r) {
    return ProtoError::go_away({}, r, Initiator::Library);
}
inline ProtoError io_error(IoErrorKind k, std::string message = {}) {
    return ProtoError::from_io(IoError{k, std::move(message)});
}
// A reset or GOAWAY initiated by the user or the library, or any I/O error.
bool is_local(const ProtoError& e);
bool operator==(const ProtoError& a, const ProtoError& b);
// Reset(StreamId(1), CANCEL, Remote) / GoAway(b"...", NO_ERROR, Library) / Io(BrokenPipe, None)
void debug_fmt(DebugOut& out, const ProtoError& e);

class Error {
  public:
    struct Reset {
        StreamId stream_id;
        Reason reason;
        Initiator initiator;
        bool operator==(const Reset&) const = default;
    };
    struct GoAway {
        Bytes debug_data;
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
    std::string debug() const;  // Error { kind: Reset(StreamId(7), CANCEL, Remote) }
    bool operator==(const Error&) const = default;

  private:
    Kind kind_;
};

}  // namespace corvane::h2
