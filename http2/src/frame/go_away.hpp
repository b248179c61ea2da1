#pragma once
// A GOAWAY frame.
#include <string>

#include "bytes/bytes.hpp"
#include "frame/debug_fmt.hpp"
#include "frame/frame_error.hpp"
#include "frame/head.hpp"
#include "frame/reason.hpp"
#include "frame/stream_id.hpp"

namespace corvane::h2 {

struct GoAway {
    StreamId last_stream_id;
    Reason error_code;
    Bytes debug_data;  // a received frame's own copy
};

// A received GOAWAY frame with its own copy of the debug data:
// BadFrameSize when the payload is shorter than 8 bytes.
Loaded<GoAway> load_go_away(const Bytes& payload);
// Appends the whole frame.
void encode(std::string& out, const GoAway& frame);

// GoAway { error_code: NO_ERROR, last_stream_id: StreamId(0) }, then
// debug_data only when not empty.
void debug_fmt(DebugOut& out, const GoAway& frame);

}  // namespace corvane::h2
