#include "frame/window_update.hpp"

namespace corvane::h2 {

void debug_fmt(DebugOut& out, const WindowUpdate& frame) {
    DebugStruct(out, "WindowUpdate").field("stream_id", frame.stream_id).field("size_increment", frame.size_increment);
}

}  // namespace corvane::h2
