#include "frame/data.hpp"

#include <cassert>

namespace corvane::h2 {

Data Data::make(StreamId id, Bytes payload, bool end_stream) {
    assert(!id.is_zero() && "assertion failed: !stream_id.is_zero()");
    return Data{id, std::move(payload), end_stream ? flags::END_STREAM : uint8_t{0}, std::nullopt};
}

void debug_fmt(DebugOut& out, const Data& frame) {
    DebugStruct s(out, "Data");
    s.field("stream_id", frame.stream_id);
    if (frame.flags != 0) s.field("flags", DataFlags{frame.flags});
    if (frame.pad_len) s.field("pad_len", *frame.pad_len);
}

}  // namespace corvane::h2
