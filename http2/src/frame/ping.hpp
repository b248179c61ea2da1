#pragma once
// A PING frame: 8 opaque bytes, maybe an acknowledgement.
#include <array>
#include <cstdint>
#include <string>

#include "bytes/bytes.hpp"
#include "frame/debug_fmt.hpp"
#include "frame/frame_error.hpp"
#include "frame/head.hpp"

namespace corvane::h2 {

struct Ping {
    bool ack = false;
    std::array<uint8_t, 8> payload{};

    static Ping pong(const std::array<uint8_t, 8>& payload) { return Ping{true, payload}; }
    friend bool operator==(const Ping&, const Ping&) = default;
};

// A received PING frame: InvalidStreamId on a stream other than 0,
// BadFrameSize unless the payload is 8 bytes.
Loaded<Ping> load_ping(const FrameHead& head, const Bytes& payload);
// Appends the whole frame.
void encode(std::string& out, const Ping& frame);

// Ping { ack: false, payload: [1, 2, 3, 4, 5, 6, 7, 8] }
void debug_fmt(DebugOut& out, const Ping& frame);

}  // namespace corvane::h2
