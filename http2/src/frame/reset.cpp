#include "frame/reset.hpp"

#include "trace/events.hpp"

namespace corvane::h2 {

Loaded<Reset> load_reset(const FrameHead& head, const Bytes& payload) {
    if (payload.size() != 4) return FrameError::Kind::InvalidPayloadLength;
    return Reset{head.stream_id, Reason(read_u32(payload.data()))};
}

void encode(std::string& out, const Reset& frame) {
    events::emit_with(events::Level::Trace, "muxwell::frame::reset", [&] {
        return "encoding RESET; id=" + debug_string(frame.stream_id) +
               " code=" + debug_string(frame.error_code);
    });
    encode_frame_head(out, 4, FrameKind::Reset, 0, frame.stream_id);
    append_u32(out, frame.error_code.code());
}

void debug_fmt(DebugOut& out, const Reset& frame) {
    DebugStruct(out, "Reset")
        .field("stream_id", frame.stream_id)
        .field("error_code", frame.error_code);
}

}  // namespace corvane::h2
