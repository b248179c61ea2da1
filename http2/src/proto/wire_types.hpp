#pragma once
// The few frame-layer vocabulary types the stream layer names everywhere:
// stream identifiers, error codes and GOAWAY debug data.
#include <cstdint>
#include <string>
#include <string_view>

namespace corvane::h2 {

using StreamId = uint32_t;
inline constexpr StreamId kMaxStreamId = 2147483647;

// An HTTP/2 error code (RFC 9113 section 7); any 32-bit value may arrive.
struct Reason {
  uint32_t code = 0;
  constexpr bool operator==(const Reason&) const = default;
  std::string_view name() const;         // "NO_ERROR"...; empty for unknown codes
  std::string_view description() const;  // "not a result of an error"...; "unknown reason"
  std::string fmt_debug() const;         // the name, or Reason(0x..)
};

namespace reason {
inline constexpr Reason NO_ERROR{0};
inline constexpr Reason PROTOCOL_ERROR{1};
inline constexpr Reason INTERNAL_ERROR{2};
inline constexpr Reason FLOW_CONTROL_ERROR{3};
inline constexpr Reason SETTINGS_TIMEOUT{4};
inline constexpr Reason STREAM_CLOSED{5};
inline constexpr Reason FRAME_SIZE_ERROR{6};
inline constexpr Reason REFUSED_STREAM{7};
inline constexpr Reason CANCEL{8};
inline constexpr Reason COMPRESSION_ERROR{9};
inline constexpr Reason CONNECT_ERROR{10};
inline constexpr Reason ENHANCE_YOUR_CALM{11};
inline constexpr Reason INADEQUATE_SECURITY{12};
inline constexpr Reason HTTP_1_1_REQUIRED{13};
}  // namespace reason

// GOAWAY debug data: a few opaque bytes.
using DebugData = std::string;

}  // namespace corvane::h2
