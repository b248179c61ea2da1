#include "proto/error.hpp"

#include <array>

namespace corvane::h2 {
namespace {

struct UserErrorText {
    std::string_view name;
    std::string_view text;
};

constexpr auto kUserErrors = std::to_array<UserErrorText>({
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
});
static_assert(kUserErrors.size() ==
              static_cast<size_t>(UserError::InvalidInformationalStatusCode) + 1);

constexpr auto kIoKindNames =
    std::to_array<std::string_view>({"Other", "ConnectionReset", "ConnectionAborted", "BrokenPipe",
                                     "UnexpectedEof", "WriteZero", "TimedOut", "NotConnected"});
static_assert(kIoKindNames.size() == static_cast<size_t>(IoErrorKind::NotConnected) + 1);

// Reset(..)/GoAway(..) with the three fields, shared by both error values.
template <class Id>
void fields3(DebugOut& out, std::string_view name, const Id& first, Reason r, Initiator i) {
    out.text += name;
    out.text += '(';
    debug_fmt(out, first);
    out.text += ", ";
    debug_fmt(out, r);
    out.text += ", ";
    debug_fmt(out, i);
    out.text += ')';
}

void io_debug(DebugOut& out, const IoError& e, bool optional_form) {
    out.text += "Io(";
    out.text += io_error_kind_name(e.kind);
    if (optional_form) {
        out.text += e.message.empty() ? ", None" : ", Some(\"" + e.message + "\")";
    } else if (!e.message.empty()) {
        out.text += ", \"" + e.message + "\"";
    }
    out.text += ')';
}

std::string with_description(std::string_view prefix, Reason r) {
    return std::string(prefix) + std::string(r.description());
}

}  // namespace

std::string_view user_error_text(UserError e) { return kUserErrors[static_cast<size_t>(e)].text; }
std::string_view user_error_name(UserError e) { return kUserErrors[static_cast<size_t>(e)].name; }
std::string_view io_error_kind_name(IoErrorKind k) { return kIoKindNames[static_cast<size_t>(k)]; }

bool is_local(const ProtoError& e) { return e.is_io() || e.initiator != Initiator::Remote; }

bool operator==(const ProtoError& a, const ProtoError& b) {
    if (a.kind != b.kind) return false;
    switch (a.kind) {
        case ProtoError::Kind::Reset:
            return a.stream_id == b.stream_id && a.reason == b.reason && a.initiator == b.initiator;
        case ProtoError::Kind::GoAway:
            return a.debug_data == b.debug_data && a.reason == b.reason &&
                   a.initiator == b.initiator;
        case ProtoError::Kind::Io:
            return a.io == b.io;
    }
    return false;
}

void debug_fmt(DebugOut& out, const ProtoError& e) {
    switch (e.kind) {
        case ProtoError::Kind::Reset:
            fields3(out, "Reset", e.stream_id, e.reason, e.initiator);
            break;
        case ProtoError::Kind::GoAway:
            fields3(out, "GoAway", ByteString{e.debug_data.span()}, e.reason, e.initiator);
            break;
        case ProtoError::Kind::Io:
            io_debug(out, e.io, true);
            break;
    }
}

Error Error::from(const ProtoError& e) {
    switch (e.kind) {
        case ProtoError::Kind::Reset:
            return Error(Reset{e.stream_id, e.reason, e.initiator});
        case ProtoError::Kind::GoAway:
            return Error(GoAway{e.debug_data, e.reason, e.initiator});
        case ProtoError::Kind::Io:
            break;
    }
    return Error(e.io);
}

std::optional<Reason> Error::reason() const {
    if (const auto* r = std::get_if<Reset>(&kind_)) return r->reason;
    if (const auto* g = std::get_if<GoAway>(&kind_)) return g->reason;
    if (const auto* r = std::get_if<Reason>(&kind_)) return *r;
    return std::nullopt;
}

std::string Error::display() const {
    static constexpr std::array<std::string_view, 3> kReset{
        "stream error sent by user: ", "stream error detected: ", "stream error received: "};
    static constexpr std::array<std::string_view, 3> kGoAway{
        "connection error sent by user: ", "connection error detected: ",
        "connection error received: "};
    if (const auto* r = std::get_if<Reset>(&kind_)) {
        return with_description(kReset[static_cast<size_t>(r->initiator)], r->reason);
    }
    if (const auto* g = std::get_if<GoAway>(&kind_)) {
        std::string out = with_description(kGoAway[static_cast<size_t>(g->initiator)], g->reason);
        if (!g->debug_data.empty())
            out += " (" + debug_string(ByteString{g->debug_data.span()}) + ")";
        return out;
    }
    if (const auto* r = std::get_if<Reason>(&kind_))
        return with_description("protocol error: ", *r);
    if (const auto* u = std::get_if<UserError>(&kind_))
        return "user error: " + std::string(user_error_text(*u));
    return std::get<IoError>(kind_).text();
}

std::string Error::debug() const {
    std::string text = "Error { kind: ";
    DebugOut out{text};
    if (const auto* r = std::get_if<Reset>(&kind_)) {
        fields3(out, "Reset", r->stream_id, r->reason, r->initiator);
    } else if (const auto* g = std::get_if<GoAway>(&kind_)) {
        fields3(out, "GoAway", ByteString{g->debug_data.span()}, g->reason, g->initiator);
    } else if (const auto* r = std::get_if<Reason>(&kind_)) {
        debug_tuple(out, "Reason", *r);
    } else if (const auto* u = std::get_if<UserError>(&kind_)) {
        debug_tuple(out, "User", Verbatim{user_error_name(*u)});
    } else {
        io_debug(out, std::get<IoError>(kind_), false);
    }
    return text + " }";
}

}  // namespace corvane::h2
