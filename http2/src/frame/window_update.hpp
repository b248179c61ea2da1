#pragma once
// A WINDOW_UPDATE frame; stream 0 is the connection window.
#include <cstdint>

#include "frame/debug_fmt.hpp"
#include "frame/stream_id.hpp"

namespace corvane::h2 {

struct WindowUpdate {
    StreamId stream_id;
    uint32_t size_increment = 0;  // 1 to 2^31 - 1
};

void debug_fmt(DebugOut& out, const WindowUpdate& frame);

}  // namespace corvane::h2
