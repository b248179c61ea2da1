#include "frame/go_away.hpp"

namespace corvane::h2 {

void debug_fmt(DebugOut& out, const GoAway& frame) {
    DebugStruct s(out, "GoAway");
    s.field("error_code", frame.error_code).field("last_stream_id", frame.last_stream_id);
    if (!frame.debug_data.empty()) s.field("debug_data", ByteString{frame.debug_data.span()});
}

}  // namespace corvane::h2
