#pragma once
// The error of loading one frame or one header block.
#include <cstdint>
#include <variant>

#include "frame/debug_fmt.hpp"
#include "hpack/decode_error.hpp"

namespace corvane::h2 {

struct FrameError {
    enum class Kind : uint8_t {
        BadFrameSize,               // PING or WINDOW_UPDATE of the wrong length, GOAWAY too short
        TooMuchPadding,             // the pad length does not fit the payload
        InvalidSettingValue,        // a SETTINGS value out of range
        InvalidWindowUpdateValue,   // a WINDOW_UPDATE increment of 0
        InvalidPayloadLength,       // PRIORITY, RST_STREAM, or a SETTINGS ACK with a payload
        InvalidPayloadAckSettings,  // SETTINGS length not a multiple of 6
        InvalidStreamId,            // 0 where a stream is needed, or the reverse
        MalformedMessage,           // header fields or padding/priority fields malformed
        HeaderListWayTooLarge,      // over four times the header-list limit
        InvalidDependencyId,        // a stream depending on itself
        Hpack,                      // the HPACK decoder failed: see `hpack`
    };

    Kind kind;
    HpackDecodeError hpack = HpackDecodeError::InvalidRepresentation;  // meaningful for Hpack only

    constexpr FrameError(Kind k) : kind(k) {}  // NOLINT: a kind is an error
    static constexpr FrameError from_hpack(HpackDecodeError e) {
        FrameError err(Kind::Hpack);
        err.hpack = e;
        return err;
    }
    friend constexpr bool operator==(const FrameError& a, const FrameError& b) {
        return a.kind == b.kind && (a.kind != Kind::Hpack || a.hpack == b.hpack);
    }
};

// The case name; Hpack(InvalidTableIndex) for the HPACK case.
void debug_fmt(DebugOut& out, const FrameError& e);

// What a frame's loader gives: the frame, or why its payload is invalid.
template <class T>
using Loaded = std::variant<T, FrameError>;

}  // namespace corvane::h2
