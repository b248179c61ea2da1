#pragma once
// An HTTP/2 error code (RFC 9113 section 7). Every 32-bit value is a Reason;
// codes 0 to 13 have names and descriptions, any other is carried unchanged
// and described as "unknown reason".
#include <compare>
#include <cstdint>
#include <optional>
#include <string_view>

#include "frame/debug_fmt.hpp"

namespace corvane::h2 {

class Reason {
  public:
    constexpr Reason() = default;
    constexpr explicit Reason(uint32_t code) : code_(code) {}

    static const Reason NO_ERROR;
    static const Reason PROTOCOL_ERROR;
    static const Reason INTERNAL_ERROR;
    static const Reason FLOW_CONTROL_ERROR;
    static const Reason SETTINGS_TIMEOUT;
    static const Reason STREAM_CLOSED;
    static const Reason FRAME_SIZE_ERROR;
    static const Reason REFUSED_STREAM;
    static const Reason CANCEL;
    static const Reason COMPRESSION_ERROR;
    static const Reason CONNECT_ERROR;
    static const Reason ENHANCE_YOUR_CALM;
    static const Reason INADEQUATE_SECURITY;
    static const Reason HTTP_1_1_REQUIRED;

    constexpr uint32_t code() const { return code_; }
    // "PROTOCOL_ERROR" for a named code, nothing for any other.
    std::optional<std::string_view> name() const;
    // "unspecific protocol error detected", or "unknown reason".
    std::string_view description() const;

    friend constexpr auto operator<=>(Reason, Reason) = default;

  private:
    uint32_t code_ = 0;
};

inline constexpr Reason Reason::NO_ERROR{0};
inline constexpr Reason Reason::PROTOCOL_ERROR{1};
inline constexpr Reason Reason::INTERNAL_ERROR{2};
inline constexpr Reason Reason::FLOW_CONTROL_ERROR{3};
inline constexpr Reason Reason::SETTINGS_TIMEOUT{4};
inline constexpr Reason Reason::STREAM_CLOSED{5};
inline constexpr Reason Reason::FRAME_SIZE_ERROR{6};
inline constexpr Reason Reason::REFUSED_STREAM{7};
inline constexpr Reason Reason::CANCEL{8};
inline constexpr Reason Reason::COMPRESSION_ERROR{9};
inline constexpr Reason Reason::CONNECT_ERROR{10};
inline constexpr Reason Reason::ENHANCE_YOUR_CALM{11};
inline constexpr Reason Reason::INADEQUATE_SECURITY{12};
inline constexpr Reason Reason::HTTP_1_1_REQUIRED{13};

// The name for codes 0 to 13, else Reason(0x<hex>) as in Reason(0xe).
void debug_fmt(DebugOut& out, Reason reason);

}  // namespace corvane::h2
