#pragma once
// An HTTP/2 stream identifier: 31 bits in an unsigned 32-bit value, 0 naming
// the connection as a whole. Every identifier read from the wire has its
// reserved top bit cleared before it becomes a StreamId.
#include <compare>
#include <cstdint>

#include "frame/debug_fmt.hpp"

namespace corvane::h2 {

class StreamId {
  public:
    static constexpr uint32_t kMax = 0x7fffffff;

    constexpr StreamId() = default;
    // The reserved bit is dropped, so the value never exceeds kMax.
    constexpr explicit StreamId(uint32_t value) : value_(value & kMax) {}
    // The identifier in four big-endian wire bytes, reserved bit cleared.
    static constexpr StreamId from_wire(const uint8_t* p) {
        return StreamId((uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) |
                        p[3]);
    }
    static constexpr StreamId zero() { return StreamId(); }
    static constexpr StreamId max() { return StreamId(kMax); }

    constexpr uint32_t value() const { return value_; }
    constexpr bool is_zero() const { return value_ == 0; }
    // Odd identifiers are opened by the client, even ones by the server.
    constexpr bool is_client_initiated() const { return (value_ & 1) == 1; }
    constexpr bool is_server_initiated() const { return value_ != 0 && (value_ & 1) == 0; }

    friend constexpr auto operator<=>(StreamId, StreamId) = default;

  private:
    uint32_t value_ = 0;
};

// StreamId(3)
void debug_fmt(DebugOut& out, StreamId id);

}  // namespace corvane::h2
