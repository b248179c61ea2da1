#include "frame/priority.hpp"

namespace corvane::h2 {

void debug_fmt(DebugOut& out, const Priority& frame) {
    DebugStruct(out, "Priority").field("stream_id", frame.stream_id).field("dependency", frame.dependency);
}

}  // namespace corvane::h2
