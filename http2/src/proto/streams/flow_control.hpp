#pragma once
// Flow-control windows: one per direction for the connection and for every
// stream. `window_size` is the window as HTTP/2 defines it (it can go
// negative when the peer lowers its initial window); `available` is the part
// assigned (send side) or released and not yet advertised (receive side).
//
// Every change is a checked signed 32-bit operation; an overflow fails with
// `false` (the reason is always FLOW_CONTROL_ERROR) and leaves the field it
// was changing as it was.
#include <cstdint>
#include <optional>

namespace corvane::h2 {

inline constexpr uint32_t kMaxWindowSize = 2147483647;  // 2^31 - 1
inline constexpr uint32_t kDefaultInitialWindow = 65535;

// Unsigned view of a signed window: negative counts as 0.
inline uint32_t window_as_size(int32_t w) { return w < 0 ? 0u : static_cast<uint32_t>(w); }
// Strict conversion: a negative window is a broken invariant.
uint32_t window_to_size_strict(int32_t w);

class FlowControl {
  public:
    int32_t window_size_raw() const { return window_size_; }
    uint32_t window_size() const { return window_as_size(window_size_); }
    int32_t available() const { return available_; }

    [[nodiscard]] bool inc_window(uint32_t sz);
    [[nodiscard]] bool dec_send_window(uint32_t sz);
    [[nodiscard]] bool dec_recv_window(uint32_t sz);
    [[nodiscard]] bool send_data(uint32_t sz);
    [[nodiscard]] bool assign_capacity(uint32_t n);
    [[nodiscard]] bool claim_capacity(uint32_t n);
    // The increment of a WINDOW_UPDATE when one is due: the unclaimed part
    // (available - window) is positive and at least half the window.
    std::optional<uint32_t> unclaimed_capacity() const;

    bool operator==(const FlowControl&) const = default;

  private:
    int32_t window_size_ = 0;
    int32_t available_ = 0;
};

}  // namespace corvane::h2
