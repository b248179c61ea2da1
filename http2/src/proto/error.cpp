#include "proto/error.hpp"

#include <array>
#include <cstdio>

namespace corvane::h2 {
namespace {

struct UserErrorText {
  std::string_view name;
  std::string_view text;
};

constexpr std::array<UserErrorText, 13> kUserErrors{{
    {"InactiveStreamId", "inactive stream"},
    {"UnexpectedFrameType", "unexpected frame type"},
    {"PayloadTooBig", "payload too big"},
    {"Rejected", "rejected"},
    {"ReleaseCapacityTooBig", "release capacity too big"},
    {"OverflowedStreamId", "stream ID overflowed"},
    {"MalformedHeaders", "malformed headers"},
    {"MissingUriSchemeAndAuthority", "request URI missing scheme and authority"},
    {"PollResetAfterSendResponse", "poll_reset after send_response is illegal"},
    {"SendPingWhilePending", "send_ping before received previous pong"},
    {"SendSettingsWhilePending", "sending SETTINGS before received previous ACK"},
    {"PeerDisabledServerPush", "sending PUSH_PROMISE to peer who disabled server push"},
    {"InvalidInformationalStatusCode", "invalid informational status code"},
}};
static_assert(kUserErrors.size() == static_cast<size_t>(UserError::InvalidInformationalStatusCode) + 1);

struct IoKindText {
  std::string_view name;
  std::string_view text;
};

constexpr std::array<IoKindText, 20> kIoKinds{{
    {"NotFound", "entity not found"},
    {"PermissionDenied", "permission denied"},
    {"ConnectionRefused", "connection refused"},
    {"ConnectionReset", "connection reset"},
    {"ConnectionAborted", "connection aborted"},
    {"NotConnected", "not connected"},
    {"AddrInUse", "address in use"},
    {"AddrNotAvailable", "address not available"},
    {"BrokenPipe", "broken pipe"},
    {"AlreadyExists", "entity already exists"},
    {"WouldBlock", "operation would block"},
    {"InvalidInput", "invalid input parameter"},
    {"InvalidData", "invalid data"},
    {"TimedOut", "timed out"},
    {"WriteZero", "write zero"},
    {"Interrupted", "operation interrupted"},
    {"Unsupported", "unsupported"},
    {"UnexpectedEof", "unexpected end of file"},
    {"OutOfMemory", "out of memory"},
    {"Other", "other error"},
}};
static_assert(kIoKinds.size() == static_cast<size_t>(IoKind::Other) + 1);

constexpr std::array<std::string_view, 3> kInitiators{"User", "Library", "Remote"};

std::string stream_id_debug(StreamId id) { return "StreamId(" + std::to_string(id) + ")"; }

std::string quoted(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::string io_debug(const IoError& e) {
  std::string out = "Io(" + std::string(io_kind_name(e.kind)) + ", ";
  out += e.message ? "Some(" + quoted(*e.message) + ")" : "None";
  return out + ")";
}

// Display of the Reset/GoAway kinds, shared by Error and ProtoError forms.
std::string reset_display(Reason r, Initiator i) {
  static constexpr std::array<std::string_view, 3> kPrefix{
      "stream error sent by user: ", "stream error detected: ", "stream error received: "};
  return std::string(kPrefix[static_cast<size_t>(i)]) + std::string(r.description());
}

std::string go_away_display(const DebugData& d, Reason r, Initiator i) {
  static constexpr std::array<std::string_view, 3> kPrefix{
      "connection error sent by user: ", "connection error detected: ", "connection error received: "};
  std::string out = std::string(kPrefix[static_cast<size_t>(i)]) + std::string(r.description());
  if (!d.empty()) out += " (" + byte_string_debug(d) + ")";
  return out;
}

}  // namespace

std::string_view initiator_name(Initiator i) { return kInitiators[static_cast<size_t>(i)]; }
std::string_view user_error_text(UserError e) { return kUserErrors[static_cast<size_t>(e)].text; }
std::string_view user_error_name(UserError e) { return kUserErrors[static_cast<size_t>(e)].name; }
std::string_view io_kind_name(IoKind k) { return kIoKinds[static_cast<size_t>(k)].name; }
std::string_view io_kind_text(IoKind k) { return kIoKinds[static_cast<size_t>(k)].text; }

std::string byte_string_debug(std::string_view bytes) {
  std::string out = "b\"";
  for (unsigned char c : bytes) {
    switch (c) {
      case '\0': out += "\\0"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      default:
        if (c >= 0x20 && c < 0x7f) {
          out += static_cast<char>(c);
        } else {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\x%02x", c);
          out += buf;
        }
    }
  }
  return out + "\"";
}

bool ProtoError::is_local() const {
  if (const auto* r = as_reset()) return r->initiator != Initiator::Remote;
  if (const auto* g = as_go_away()) return g->initiator != Initiator::Remote;
  return true;
}

std::string ProtoError::debug() const {
  if (const auto* r = as_reset()) {
    return "Reset(" + stream_id_debug(r->stream_id) + ", " + r->reason.fmt_debug() + ", " +
           std::string(initiator_name(r->initiator)) + ")";
  }
  if (const auto* g = as_go_away()) {
    return "GoAway(" + byte_string_debug(g->debug_data) + ", " + g->reason.fmt_debug() + ", " +
           std::string(initiator_name(g->initiator)) + ")";
  }
  return io_debug(*as_io());
}

Error Error::from(const ProtoError& e) {
  if (const auto* r = e.as_reset()) return Error(Reset{r->stream_id, r->reason, r->initiator});
  if (const auto* g = e.as_go_away()) return Error(GoAway{g->debug_data, g->reason, g->initiator});
  return Error(*e.as_io());
}

std::optional<Reason> Error::reason() const {
  if (const auto* r = std::get_if<Reset>(&kind_)) return r->reason;
  if (const auto* g = std::get_if<GoAway>(&kind_)) return g->reason;
  if (const auto* r = std::get_if<Reason>(&kind_)) return *r;
  return std::nullopt;
}

std::string Error::display() const {
  if (const auto* r = std::get_if<Reset>(&kind_)) return reset_display(r->reason, r->initiator);
  if (const auto* g = std::get_if<GoAway>(&kind_)) return go_away_display(g->debug_data, g->reason, g->initiator);
  if (const auto* r = std::get_if<Reason>(&kind_)) return "protocol error: " + std::string(r->description());
  if (const auto* u = std::get_if<UserError>(&kind_)) return "user error: " + std::string(user_error_text(*u));
  return std::get<IoError>(kind_).display();
}

std::string Error::debug() const {
  std::string inner;
  if (const auto* r = std::get_if<Reset>(&kind_)) {
    inner = "Reset(" + stream_id_debug(r->stream_id) + ", " + r->reason.fmt_debug() + ", " +
            std::string(initiator_name(r->initiator)) + ")";
  } else if (const auto* g = std::get_if<GoAway>(&kind_)) {
    inner = "GoAway(" + byte_string_debug(g->debug_data) + ", " + g->reason.fmt_debug() + ", " +
            std::string(initiator_name(g->initiator)) + ")";
  } else if (const auto* r = std::get_if<Reason>(&kind_)) {
    inner = "Reason(" + r->fmt_debug() + ")";
  } else if (const auto* u = std::get_if<UserError>(&kind_)) {
    inner = "User(" + std::string(user_error_name(*u)) + ")";
  } else {
    const auto& io = std::get<IoError>(kind_);
    inner = "Io(" + std::string(io_kind_name(io.kind)) + (io.message ? ", " + quoted(*io.message) : "") + ")";
  }
  return "Error { kind: " + inner + " }";
}

}  // namespace corvane::h2
