#include "frame/data.hpp"

#include <cassert>

namespace corvane::h2 {

Data Data::make(StreamId id, Bytes payload, bool end_stream) {
    assert(!id.is_zero() && "assertion failed: !stream_id.is_zero()");
    return Data{id, std::move(payload), end_stream ? flags::END_STREAM : uint8_t{0}, std::nullopt};
}

Loaded<Data> load_data(const FrameHead& head, Bytes payload) {
    if (head.stream_id.is_zero()) return FrameError::Kind::InvalidStreamId;
    std::optional<uint8_t> pad_len;
    if (head.flags & flags::PADDED) {
        if (payload.empty()) return FrameError::Kind::TooMuchPadding;
        uint8_t pad = payload[0];
        if (payload.size() <= pad) return FrameError::Kind::TooMuchPadding;
        payload = payload.slice(1, payload.size() - 1 - pad);
        pad_len = pad;
    }
    return Data{head.stream_id, std::move(payload),
                static_cast<uint8_t>(head.flags & flags::DATA_MASK), pad_len};
}

void encode_data_head(std::string& out, const Data& frame) {
    encode_frame_head(out, static_cast<uint32_t>(frame.data.size()), FrameKind::Data,
                      frame.flags & flags::END_STREAM, frame.stream_id);
}

void debug_fmt(DebugOut& out, const Data& frame) {
    DebugStruct s(out, "Data");
    s.field("stream_id", frame.stream_id);
    if (frame.flags != 0) s.field("flags", DataFlags{frame.flags});
    if (frame.pad_len) s.field("pad_len", *frame.pad_len);
}

}  // namespace corvane::h2
