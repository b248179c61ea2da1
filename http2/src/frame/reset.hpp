#pragma once
// An RST_STREAM frame.
#include <string>

#include "bytes/bytes.hpp"
#include "frame/debug_fmt.hpp"
#include "frame/frame_error.hpp"
#include "frame/head.hpp"
#include "frame/reason.hpp"
#include "frame/stream_id.hpp"

namespace corvane::h2 {

struct Reset {
    StreamId stream_id;
    Reason error_code;

    static Reset make(StreamId id, Reason reason) { return Reset{id, reason}; }
};

// A received RST_STREAM frame: InvalidPayloadLength unless the payload is 4 bytes.
Loaded<Reset> load_reset(const FrameHead& head, const Bytes& payload);
// Appends the whole frame.
void encode(std::string& out, const Reset& frame);

void debug_fmt(DebugOut& out, const Reset& frame);

}  // namespace corvane::h2
