#include "frame/ping.hpp"

#include <span>

namespace corvane::h2 {

namespace {
struct Payload {
    const std::array<uint8_t, 8>& bytes;
};
void debug_fmt(DebugOut& out, const Payload& p) { debug_list(out, std::span<const uint8_t>(p.bytes)); }
}  // namespace

void debug_fmt(DebugOut& out, const Ping& frame) {
    DebugStruct(out, "Ping").field("ack", frame.ack).field("payload", Payload{frame.payload});
}

}  // namespace corvane::h2
