#include "frame/frame_error.hpp"

#include <array>
#include <string_view>

namespace corvane::h2 {

void debug_fmt(DebugOut& out, const FrameError& e) {
    static constexpr auto kNames = std::to_array<std::string_view>(
        {"BadFrameSize", "TooMuchPadding", "InvalidSettingValue", "InvalidWindowUpdateValue",
         "InvalidPayloadLength", "InvalidPayloadAckSettings", "InvalidStreamId", "MalformedMessage",
         "HeaderListWayTooLarge", "InvalidDependencyId", "Hpack"});
    static_assert(kNames.size() == static_cast<size_t>(FrameError::Kind::Hpack) + 1,
                  "one name per kind");
    if (e.kind == FrameError::Kind::Hpack) {
        debug_tuple(out, "Hpack", e.hpack);
    } else {
        out.text += kNames[static_cast<size_t>(e.kind)];
    }
}

}  // namespace corvane::h2
