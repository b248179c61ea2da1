#pragma once
// A WINDOW_UPDATE frame; stream 0 is the connection window.
#include <cstdint>
#include <string>

#include "bytes/bytes.hpp"
#include "frame/debug_fmt.hpp"
#include "frame/frame_error.hpp"
#include "frame/head.hpp"
#include "frame/stream_id.hpp"

namespace corvane::h2 {

struct WindowUpdate {
    StreamId stream_id;
    uint32_t size_increment = 0;  // 1 to 2^31 - 1
};

// A received WINDOW_UPDATE frame: BadFrameSize unless the payload is 4
// bytes, InvalidWindowUpdateValue for an increment of 0 (the reserved bit is
// ignored).
Loaded<WindowUpdate> load_window_update(const FrameHead& head, const Bytes& payload);
// Appends the whole frame.
void encode(std::string& out, const WindowUpdate& frame);

void debug_fmt(DebugOut& out, const WindowUpdate& frame);

}  // namespace corvane::h2
