#include "frame/ping.hpp"

#include <cstring>
#include <span>

#include "trace/events.hpp"

namespace corvane::h2 {

namespace {
struct Payload {
    const std::array<uint8_t, 8>& bytes;
};
void debug_fmt(DebugOut& out, const Payload& p) {
    debug_list(out, std::span<const uint8_t>(p.bytes));
}
}  // namespace

Loaded<Ping> load_ping(const FrameHead& head, const Bytes& payload) {
    if (!head.stream_id.is_zero()) return FrameError::Kind::InvalidStreamId;
    if (payload.size() != 8) return FrameError::Kind::BadFrameSize;
    Ping ping;
    ping.ack = (head.flags & flags::ACK) != 0;
    std::memcpy(ping.payload.data(), payload.data(), 8);
    return ping;
}

void encode(std::string& out, const Ping& frame) {
    events::emit_with(events::Level::Trace, "muxwell::frame::ping", [&] {
        return std::string("encoding PING; ack=") + (frame.ack ? "true" : "false") + " len=8";
    });
    encode_frame_head(out, 8, FrameKind::Ping, frame.ack ? flags::ACK : 0, StreamId());
    out.append(reinterpret_cast<const char*>(frame.payload.data()), frame.payload.size());
}

void debug_fmt(DebugOut& out, const Ping& frame) {
    DebugStruct(out, "Ping").field("ack", frame.ack).field("payload", Payload{frame.payload});
}

}  // namespace corvane::h2
