#include "frame/window_update.hpp"

#include "trace/events.hpp"

namespace corvane::h2 {

Loaded<WindowUpdate> load_window_update(const FrameHead& head, const Bytes& payload) {
    if (payload.size() != 4) return FrameError::Kind::BadFrameSize;
    uint32_t increment = read_u32(payload.data()) & 0x7fffffffu;
    if (increment == 0) return FrameError::Kind::InvalidWindowUpdateValue;
    return WindowUpdate{head.stream_id, increment};
}

void encode(std::string& out, const WindowUpdate& frame) {
    events::emit_with(events::Level::Trace, "muxwell::frame::window_update", [&] {
        return "encoding WINDOW_UPDATE; id=" + debug_string(frame.stream_id);
    });
    encode_frame_head(out, 4, FrameKind::WindowUpdate, 0, frame.stream_id);
    append_u32(out, frame.size_increment);
}

void debug_fmt(DebugOut& out, const WindowUpdate& frame) {
    DebugStruct(out, "WindowUpdate")
        .field("stream_id", frame.stream_id)
        .field("size_increment", frame.size_increment);
}

}  // namespace corvane::h2
