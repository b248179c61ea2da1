#include "frame/frame_error.hpp"

#include <array>
#include <string_view>

namespace corvane::h2 {

void debug_fmt(DebugOut& out, const FrameError& e) {
    static constexpr std::array<std::string_view, 11> kNames{
        "BadFrameSize", "TooMuchPadding", "InvalidSettingValue", "InvalidWindowUpdateValue",
        "InvalidPayloadLength", "InvalidPayloadAckSettings", "InvalidStreamId", "MalformedMessage",
        "HeaderListWayTooLarge", "InvalidDependencyId", "Hpack"};
    if (e.kind == FrameError::Kind::Hpack) {
        debug_tuple(out, "Hpack", e.hpack);
    } else {
        out.text += kNames[static_cast<size_t>(e.kind)];
    }
}

}  // namespace corvane::h2
