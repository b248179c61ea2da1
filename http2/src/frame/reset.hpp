#pragma once
// An RST_STREAM frame.
#include "frame/debug_fmt.hpp"
#include "frame/reason.hpp"
#include "frame/stream_id.hpp"

namespace corvane::h2 {

struct Reset {
    StreamId stream_id;
    Reason error_code;

    static Reset make(StreamId id, Reason reason) { return Reset{id, reason}; }
};

void debug_fmt(DebugOut& out, const Reset& frame);

}  // namespace corvane::h2
