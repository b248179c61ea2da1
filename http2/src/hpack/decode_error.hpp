#pragma once
// The HPACK decoder's error kinds. The three NeedMore kinds mean that the
// input ended inside a representation: more bytes may complete it.
#include <cstdint>
#include <string_view>

#include "frame/debug_fmt.hpp"

namespace corvane::h2 {

enum class HpackDecodeError : uint8_t {
    NeedMoreUnexpectedEndOfStream,
    NeedMoreIntegerUnderflow,
    NeedMoreStringUnderflow,
    InvalidRepresentation,
    InvalidIntegerPrefix,
    InvalidTableIndex,
    InvalidHuffmanCode,
    InvalidUtf8,
    InvalidStatusCode,
    InvalidPseudoheader,
    InvalidMaxDynamicSize,
    IntegerOverflow,
};

constexpr bool is_need_more(HpackDecodeError e) {
    return e == HpackDecodeError::NeedMoreUnexpectedEndOfStream ||
           e == HpackDecodeError::NeedMoreIntegerUnderflow ||
           e == HpackDecodeError::NeedMoreStringUnderflow;
}

// InvalidTableIndex, NeedMore(StringUnderflow), ...
void debug_fmt(DebugOut& out, HpackDecodeError e);

}  // namespace corvane::h2
