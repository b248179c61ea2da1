#pragma once
// The configuration from which a connection's shared streams state is built
// (the client handshake fills it in).
#include <cstdint>
#include <optional>

#include "frame/stream_id.hpp"
#include "proto/clock.hpp"
#include "proto/streams/flow_control.hpp"

namespace corvane::h2 {

struct StreamsConfig {
    std::optional<uint64_t> max_peer_streams;
    std::optional<uint64_t> max_local_error_resets;
    Duration reset_grace_period = std::chrono::seconds(1);
    uint64_t initial_send_stream_limit = 100;
    uint64_t send_buffer_limit = 1048576;
    uint64_t max_kept_reset_streams = 50;
    uint64_t max_pending_accept_resets = 20;
    uint64_t small_data_budget = 32767;
    StreamId first_local_stream_id = StreamId(1);
    uint32_t peer_initial_window = kDefaultInitialWindow;
    bool push_enabled = false;
    bool connect_protocol_enabled = false;
};

}  // namespace corvane::h2
