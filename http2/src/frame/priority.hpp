#pragma once
// A PRIORITY frame: read and dropped by the engine, never written.
#include "frame/headers.hpp"

namespace corvane::h2 {

struct Priority {
    StreamId stream_id;
    StreamDependency dependency;
};

void debug_fmt(DebugOut& out, const Priority& frame);

}  // namespace corvane::h2
