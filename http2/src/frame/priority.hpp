#pragma once
// A PRIORITY frame: read and dropped by the engine, never written.
#include "frame/frame_error.hpp"
#include "frame/headers.hpp"

namespace corvane::h2 {

struct Priority {
    StreamId stream_id;
    StreamDependency dependency;
};

// A received PRIORITY frame. InvalidStreamId for stream 0,
// InvalidPayloadLength unless the payload is 5 bytes, InvalidDependencyId
// for a stream that depends on itself (a stream error, not a connection one).
Loaded<Priority> load_priority(const FrameHead& head, const Bytes& payload);

void debug_fmt(DebugOut& out, const Priority& frame);

}  // namespace corvane::h2
