#include "proto/streams/counts.hpp"

#include <algorithm>

#include "proto/fatal.hpp"

namespace corvane::h2 {

bool SmallDataBudget::charge(uint64_t n) {
    if (n == 0) {
        const uint64_t c = empty_frames;
        if (c == std::numeric_limits<uint64_t>::max()) return false;
        empty_frames = c + 1;
        return c < 100;
    }
    if (n < 256) {
        const uint64_t cost = 256 - n;
        if (balance < cost) return false;
        balance -= cost;
        return true;
    }
    raise(n - 256);
    return true;
}

void SmallDataBudget::refund(uint64_t n) {
    if (n == 0 || n > 255) return;
    raise(256 - n);
}

void SmallDataBudget::raise(uint64_t gain) {
    const uint64_t max = std::numeric_limits<uint64_t>::max();
    balance = std::min(cap, balance > max - gain ? max : balance + gain);
}

Counts::Counts(Role role, const StreamsConfig& c)
    : role_(role),
      max_send_streams_(c.initial_send_stream_limit),
      max_recv_streams_(c.max_peer_streams.value_or(kUnlimited)),
      max_local_reset_streams_(c.max_kept_reset_streams),
      max_remote_reset_streams_(c.max_pending_accept_resets),
      max_local_error_resets_(c.max_local_error_resets) {
    budget.balance = budget.cap = c.small_data_budget;
}

bool Counts::is_local(StreamId id) const {
    check(!id.is_zero(), "assertion failed: !id.is_zero()");
    return id.is_client_initiated() == (role_ == Role::Client);
}

void Counts::apply_remote_settings(std::optional<uint32_t> max_concurrent_streams,
                                   bool is_initial) {
    if (max_concurrent_streams) {
        max_send_streams_ = *max_concurrent_streams;
    } else if (is_initial) {
        max_send_streams_ = kUnlimited;
    }
}

void Counts::inc_num_send_streams(Stream& s) {
    check(!s.is_counted, "assertion failed: !stream.is_counted");
    ++num_send_streams_;
    s.is_counted = true;
}

void Counts::inc_num_recv_streams(Stream& s) {
    check(can_inc_num_recv_streams(), "assertion failed: self.can_inc_num_recv_streams()");
    check(!s.is_counted, "assertion failed: !stream.is_counted");
    ++num_recv_streams_;
    s.is_counted = true;
}

void Counts::inc_num_local_error_resets() {
    check(can_inc_num_local_error_resets(),
          "assertion failed: self.can_inc_num_local_error_resets()");
    ++num_local_error_resets_;
}

void Counts::update_stream_counts(Store& store, Key k, bool is_reset_counted) {
    Stream& s = store[k];
    if (s.is_closed()) {
        if (!s.is_pending_reset_expiration()) {
            store.unlink(k);
            if (is_reset_counted) dec_num_reset_streams();
        }
        if (s.is_counted && !s.state.is_scheduled_reset()) dec_num_streams(s);
    }
    if (s.is_released()) store.remove(k);
}

void Counts::dec_num_streams(Stream& s) {
    check(s.is_counted, "assertion failed: stream.is_counted");
    if (is_local(s.id)) {
        check(num_send_streams_ > 0, "assertion failed: self.num_send_streams > 0");
        --num_send_streams_;
    } else {
        check(num_recv_streams_ > 0, "assertion failed: self.num_recv_streams > 0");
        --num_recv_streams_;
    }
    s.is_counted = false;
}

void Counts::dec_num_reset_streams() {
    check(num_local_reset_streams_ > 0, "assertion failed: self.num_local_reset_streams > 0");
    --num_local_reset_streams_;
}

}  // namespace corvane::h2
