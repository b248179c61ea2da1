#pragma once
// The 9-byte frame head (RFC 9113 section 4.1): a 24-bit payload length, the
// type, the flags and the stream identifier. A received frame is handed
// around as one byte string of exactly 9 + length bytes, so the parsed head
// keeps no length.
#include <cstdint>
#include <string>
#include <string_view>

#include "frame/debug_fmt.hpp"
#include "frame/stream_id.hpp"

namespace corvane::h2 {

inline constexpr size_t kHeadLen = 9;
// The smallest and largest SETTINGS_MAX_FRAME_SIZE, and the default.
inline constexpr uint32_t kDefaultMaxFrameSize = 16384;
inline constexpr uint32_t kMaxMaxFrameSize = 16777215;

enum class FrameKind : uint8_t {
    Data = 0,
    Headers = 1,
    Priority = 2,
    Reset = 3,
    Settings = 4,
    PushPromise = 5,
    Ping = 6,
    GoAway = 7,
    WindowUpdate = 8,
    Continuation = 9,
    Unknown = 10,  // any type byte from 10 to 255
};

constexpr FrameKind frame_kind_from_byte(uint8_t type) {
    return type <= 9 ? static_cast<FrameKind>(type) : FrameKind::Unknown;
}
// "Data", "Headers", ..., "Continuation", "Unknown".
std::string_view frame_kind_name(FrameKind kind);
void debug_fmt(DebugOut& out, FrameKind kind);

// Flag bits (RFC 9113).
namespace flags {
inline constexpr uint8_t END_STREAM = 0x1;
inline constexpr uint8_t ACK = 0x1;
inline constexpr uint8_t END_HEADERS = 0x4;
inline constexpr uint8_t PADDED = 0x8;
inline constexpr uint8_t PRIORITY = 0x20;
// The bits a DATA frame keeps.
inline constexpr uint8_t DATA_MASK = END_STREAM | PADDED;
}  // namespace flags

struct FrameHead {
    FrameKind kind = FrameKind::Data;
    uint8_t flags = 0;
    StreamId stream_id;

    // Reads the head from the first 9 bytes of `frame` (the caller checks the
    // length).
    static FrameHead parse(const uint8_t* frame);
};

// Appends a frame head: payload length (24 bits), type, flags, stream. Any
// type byte may be written, so tests cast unknown bytes to FrameKind.
void encode_frame_head(std::string& out, uint32_t length, FrameKind kind, uint8_t flag_bits,
                       StreamId stream);
// Rewrites the length of the head that starts at `head` in `out`.
void patch_frame_length(std::string& out, size_t head, uint32_t length);

// Flag forms: (0x5: END_HEADERS | END_STREAM), (0x0).
struct DataFlags {
    uint8_t bits;
};
struct HeadersFlags {
    uint8_t bits;
};
struct PushPromiseFlags {
    uint8_t bits;
};
struct SettingsFlags {
    uint8_t bits;
};
void debug_fmt(DebugOut& out, DataFlags f);
void debug_fmt(DebugOut& out, HeadersFlags f);
void debug_fmt(DebugOut& out, PushPromiseFlags f);
void debug_fmt(DebugOut& out, SettingsFlags f);

// Big-endian helpers for the payload loaders and encoders.
constexpr uint32_t read_u32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}
constexpr uint16_t read_u16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
void append_u32(std::string& out, uint32_t value);
void append_u16(std::string& out, uint16_t value);

}  // namespace corvane::h2
