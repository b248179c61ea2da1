#include "proto/streams/flow_control.hpp"

#include "proto/fatal.hpp"

namespace corvane::h2 {
namespace {

bool checked_add(int32_t& field, int64_t delta) {
    const int64_t r = int64_t{field} + delta;
    if (r > INT32_MAX || r < INT32_MIN) return false;
    field = static_cast<int32_t>(r);
    return true;
}

}  // namespace

uint32_t window_to_size_strict(int32_t w) {
    check(w >= 0, "negative Window");
    return static_cast<uint32_t>(w);
}

bool FlowControl::inc_window(uint32_t sz) { return checked_add(window_size_, int64_t{sz}); }

bool FlowControl::dec_send_window(uint32_t sz) { return checked_add(window_size_, -int64_t{sz}); }

bool FlowControl::dec_recv_window(uint32_t sz) {
    if (!checked_add(window_size_, -int64_t{sz})) return false;
    return checked_add(available_, -int64_t{sz});
}

bool FlowControl::send_data(uint32_t sz) {
    if (sz == 0) return true;
    check(int64_t{window_size_} >= int64_t{sz},
          "assertion failed: self.window_size.0 >= sz as i32");
    window_size_ -= static_cast<int32_t>(sz);
    return checked_add(available_, -int64_t{sz});
}

bool FlowControl::assign_capacity(uint32_t n) { return checked_add(available_, int64_t{n}); }

bool FlowControl::claim_capacity(uint32_t n) { return checked_add(available_, -int64_t{n}); }

std::optional<uint32_t> FlowControl::unclaimed_capacity() const {
    const int64_t unclaimed = int64_t{available_} - int64_t{window_size_};
    if (unclaimed <= 0) return std::nullopt;
    const int64_t threshold = window_size_ / 2;  // truncates toward zero
    if (unclaimed < threshold) return std::nullopt;
    return static_cast<uint32_t>(unclaimed);
}

}  // namespace corvane::h2
