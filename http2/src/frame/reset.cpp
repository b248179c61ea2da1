#include "frame/reset.hpp"

namespace corvane::h2 {

void debug_fmt(DebugOut& out, const Reset& frame) {
    DebugStruct(out, "Reset").field("stream_id", frame.stream_id).field("error_code", frame.error_code);
}

}  // namespace corvane::h2
