#include "frame/reason.hpp"

#include <array>
#include <charconv>

namespace corvane::h2 {

namespace {
struct NamedReason {
    std::string_view name;
    std::string_view description;
};
constexpr std::array<NamedReason, 14> kReasons{{
    {"NO_ERROR", "not a result of an error"},
    {"PROTOCOL_ERROR", "unspecific protocol error detected"},
    {"INTERNAL_ERROR", "unexpected internal error encountered"},
    {"FLOW_CONTROL_ERROR", "flow-control protocol violated"},
    {"SETTINGS_TIMEOUT", "settings ACK not received in timely manner"},
    {"STREAM_CLOSED", "received frame when stream half-closed"},
    {"FRAME_SIZE_ERROR", "frame with invalid size"},
    {"REFUSED_STREAM", "refused stream before processing any application logic"},
    {"CANCEL", "stream no longer needed"},
    {"COMPRESSION_ERROR", "unable to maintain the header compression context"},
    {"CONNECT_ERROR",
     "connection established in response to a CONNECT request was reset or abnormally closed"},
    {"ENHANCE_YOUR_CALM", "detected excessive load generating behavior"},
    {"INADEQUATE_SECURITY", "security properties do not meet minimum requirements"},
    {"HTTP_1_1_REQUIRED", "endpoint requires HTTP/1.1"},
}};
}  // namespace

std::optional<std::string_view> Reason::name() const {
    if (code_ < kReasons.size()) return kReasons[code_].name;
    return std::nullopt;
}

std::string_view Reason::description() const {
    if (code_ < kReasons.size()) return kReasons[code_].description;
    return "unknown reason";
}

void debug_fmt(DebugOut& out, Reason reason) {
    if (auto name = reason.name()) {
        out.text += *name;
        return;
    }
    char buf[16] = "0x";
    auto [end, ec] = std::to_chars(buf + 2, buf + sizeof buf, reason.code(), 16);
    (void)ec;
    debug_tuple(out, "Reason", Verbatim{std::string_view(buf, end)});
}

}  // namespace corvane::h2
