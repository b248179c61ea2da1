#include "frame/stream_id.hpp"

namespace corvane::h2 {

void debug_fmt(DebugOut& out, StreamId id) { debug_tuple(out, "StreamId", id.value()); }

}  // namespace corvane::h2
