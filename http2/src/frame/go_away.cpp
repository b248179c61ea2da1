#include "frame/go_away.hpp"

#include "trace/events.hpp"

namespace corvane::h2 {

Loaded<GoAway> load_go_away(const Bytes& payload) {
    if (payload.size() < 8) return FrameError::Kind::BadFrameSize;
    return GoAway{StreamId::from_wire(payload.data()), Reason(read_u32(payload.data() + 4)),
                  Bytes::copy_from(payload.span().subspan(8))};
}

void encode(std::string& out, const GoAway& frame) {
    events::emit_with(events::Level::Trace, "muxwell::frame::go_away",
                      [&] { return "encoding GO_AWAY; code=" + debug_string(frame.error_code); });
    encode_frame_head(out, static_cast<uint32_t>(8 + frame.debug_data.size()), FrameKind::GoAway, 0,
                      StreamId());
    append_u32(out, frame.last_stream_id.value());
    append_u32(out, frame.error_code.code());
    out.append(reinterpret_cast<const char*>(frame.debug_data.data()), frame.debug_data.size());
}

void debug_fmt(DebugOut& out, const GoAway& frame) {
    DebugStruct s(out, "GoAway");
    s.field("error_code", frame.error_code).field("last_stream_id", frame.last_stream_id);
    if (!frame.debug_data.empty()) s.field("debug_data", ByteString{frame.debug_data.span()});
}

}  // namespace corvane::h2
