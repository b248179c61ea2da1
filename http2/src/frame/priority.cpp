#include "frame/priority.hpp"

namespace corvane::h2 {

Loaded<Priority> load_priority(const FrameHead& head, const Bytes& payload) {
    if (head.stream_id.is_zero()) return FrameError::Kind::InvalidStreamId;
    if (payload.size() != 5) return FrameError::Kind::InvalidPayloadLength;
    StreamDependency dep = StreamDependency::parse(payload.data());
    if (dep.dependency_id == head.stream_id) return FrameError::Kind::InvalidDependencyId;
    return Priority{head.stream_id, dep};
}

void debug_fmt(DebugOut& out, const Priority& frame) {
    DebugStruct(out, "Priority")
        .field("stream_id", frame.stream_id)
        .field("dependency", frame.dependency);
}

}  // namespace corvane::h2
