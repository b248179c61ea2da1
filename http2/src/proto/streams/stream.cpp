#include "proto/streams/stream.hpp"

#include <algorithm>
#include <limits>

#include "proto/fatal.hpp"

namespace corvane::h2 {

Stream::Stream(StreamId id_, uint32_t init_send_window, uint32_t init_recv_window) : id(id_) {
    check(recv_flow.inc_window(init_recv_window), "invalid initial receive window");
    (void)recv_flow.assign_capacity(init_recv_window);
    check(send_flow.inc_window(init_send_window), "invalid initial send window size");
}

void Stream::ref_inc() {
    check(ref_count < std::numeric_limits<size_t>::max(),
          "assertion failed: self.ref_count < usize::MAX");
    ++ref_count;
}

void Stream::ref_dec() {
    check(ref_count > 0, "assertion failed: self.ref_count > 0");
    --ref_count;
}

uint32_t Stream::capacity(uint64_t max_buffer_size) const {
    const uint64_t avail =
        std::min<uint64_t>(window_as_size(send_flow.available()), max_buffer_size);
    return avail > buffered_send_data ? static_cast<uint32_t>(avail - buffered_send_data) : 0;
}

void Stream::assign_capacity(uint32_t n, uint64_t max_buffer_size) {
    const uint32_t prev = capacity(max_buffer_size);
    (void)send_flow.assign_capacity(n);
    if (capacity(max_buffer_size) > prev) notify_capacity();
}

void Stream::send_data(uint32_t n, uint64_t max_buffer_size) {
    const uint32_t prev = capacity(max_buffer_size);
    (void)send_flow.send_data(n);
    buffered_send_data -= n;
    requested_send_capacity -= n;
    if (capacity(max_buffer_size) > prev) notify_capacity();
}

void Stream::notify_capacity() {
    send_capacity_inc = true;
    notify_send();
}

bool Stream::is_closed() const {
    if (!state.is_closed() || !pending_send.is_empty() || buffered_send_data != 0) return false;
    const auto sched = state.scheduled_reset_reason();
    const bool clean_end = state.is_end_stream() || (sched && *sched == Reason::NO_ERROR);
    return !clean_end || response_deadline == nullptr;
}

bool Stream::is_released() const {
    return is_closed() && ref_count == 0 && !is_pending_send && !is_pending_send_capacity &&
           !is_pending_accept && !is_pending_window_update && !is_pending_open &&
           !reset_at.has_value();
}

std::string Stream::debug() const {
    std::string out = "Stream { id: StreamId(" + std::to_string(id.value()) +
                      "), state: " + state.debug() +
                      ", is_counted: " + (is_counted ? "true" : "false") +
                      ", ref_count: " + std::to_string(ref_count);
    out +=
        ", send_flow: FlowControl { window_size: " + std::to_string(send_flow.window_size_raw()) +
        ", available: " + std::to_string(send_flow.available()) + " }";
    out += ", buffered_send_data: " + std::to_string(buffered_send_data);
    out +=
        ", recv_flow: FlowControl { window_size: " + std::to_string(recv_flow.window_size_raw()) +
        ", available: " + std::to_string(recv_flow.available()) + " }";
    out += ", in_flight_recv_data: " + std::to_string(in_flight_recv_data) + " }";
    return out;
}

}  // namespace corvane::h2
