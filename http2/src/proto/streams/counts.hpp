#pragma once
// Per-connection accounting of streams: the two concurrency limits, the three
// reset budgets, and the bookkeeping after every change of a stream
// (uncount a closed stream, unlink its identifier, remove the record once
// nothing refers to it).
#include <cstdint>
#include <limits>
#include <optional>

#include "proto/streams/store.hpp"
#include "proto/streams/streams_config.hpp"

namespace corvane::h2 {

enum class Role : uint8_t { Client, Server };

// Credit for short DATA frames; see Streams::recv_data.
struct SmallDataBudget {
    uint64_t balance = 0;
    uint64_t cap = 0;
    uint64_t empty_frames = 0;
    // Charges an accepted DATA frame without END_STREAM of n payload bytes.
    [[nodiscard]] bool charge(uint64_t n);
    // Gives back the cost of a short chunk the reader consumed or discarded.
    void refund(uint64_t n);

  private:
    void raise(uint64_t gain);  // saturating, never above cap
};

class Counts {
  public:
    static constexpr uint64_t kUnlimited = std::numeric_limits<uint64_t>::max();

    Counts(Role role, const StreamsConfig& c);

    Role peer() const { return role_; }
    bool is_local(StreamId id) const;

    // max_concurrent_streams present: the limit; absent in the first SETTINGS: unlimited.
    void apply_remote_settings(std::optional<uint32_t> max_concurrent_streams, bool is_initial);
    bool can_inc_num_send_streams() const { return num_send_streams_ < max_send_streams_; }
    void inc_num_send_streams(Stream& s);
    bool can_inc_num_recv_streams() const { return num_recv_streams_ < max_recv_streams_; }
    void inc_num_recv_streams(Stream& s);
    bool can_inc_num_reset_streams() const {
        return num_local_reset_streams_ < max_local_reset_streams_;
    }
    void inc_num_reset_streams() { ++num_local_reset_streams_; }
    bool can_inc_num_remote_reset_streams() const {
        return num_remote_reset_streams_ < max_remote_reset_streams_;
    }
    void inc_num_remote_reset_streams() { ++num_remote_reset_streams_; }
    bool can_inc_num_local_error_resets() const {
        return !max_local_error_resets_ || num_local_error_resets_ < *max_local_error_resets_;
    }
    void inc_num_local_error_resets();
    std::optional<uint64_t> max_local_error_resets() const { return max_local_error_resets_; }

    // Runs action(stream) and then the bookkeeping of update_stream_counts.
    template <class F>
    auto transition(Store& store, Key k, F&& action) {
        const bool is_reset_counted = store[k].is_pending_reset_expiration();
        struct After {
            Counts* c;
            Store* st;
            Key k;
            bool counted;
            ~After() { c->update_stream_counts(*st, k, counted); }
        } after{this, &store, k, is_reset_counted};
        return action(store[k]);
    }
    void update_stream_counts(Store& store, Key k, bool is_reset_counted);
    void dec_num_streams(Stream& s);
    void dec_num_reset_streams();
    bool has_streams() const { return num_send_streams_ != 0 || num_recv_streams_ != 0; }

    uint64_t max_send_streams() const { return max_send_streams_; }
    uint64_t max_recv_streams() const { return max_recv_streams_; }
    uint64_t num_send_streams() const { return num_send_streams_; }
    uint64_t num_recv_streams() const { return num_recv_streams_; }
    uint64_t num_local_reset_streams() const { return num_local_reset_streams_; }
    uint64_t num_local_error_resets() const { return num_local_error_resets_; }

    SmallDataBudget budget;

  private:
    Role role_;
    uint64_t max_send_streams_;
    uint64_t num_send_streams_ = 0;
    uint64_t max_recv_streams_;
    uint64_t num_recv_streams_ = 0;
    uint64_t max_local_reset_streams_;
    uint64_t num_local_reset_streams_ = 0;
    uint64_t max_remote_reset_streams_;
    uint64_t num_remote_reset_streams_ = 0;
    std::optional<uint64_t> max_local_error_resets_;
    uint64_t num_local_error_resets_ = 0;
};

}  // namespace corvane::h2
