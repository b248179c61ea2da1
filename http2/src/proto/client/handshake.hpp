#pragma once
// The client handshake: writes the connection preface, queues the initial
// SETTINGS, sets the frame reader's limits and creates the shared streams
// state. Returns the request handle and the connection core to poll.
//
//   auto r = client_handshake(transport, std::move(writer), HandshakeConfig::client_defaults());
//   auto& [send_request, connection] = std::get<ClientHandshake>(r);
#include <memory>
#include <optional>
#include <variant>

#include "proto/client/handles.hpp"
#include "proto/connection/connection.hpp"

namespace corvane::h2 {

inline constexpr std::string_view kClientPreface = "PRI * HTTP/2.0\r\n\r\nSM\r\n\r\n";

struct HandshakeConfig {
    std::optional<uint64_t> max_local_error_resets;
    std::optional<uint64_t> small_data_budget;
    std::optional<uint32_t> initial_connection_window;
    Duration reset_grace_period = std::chrono::seconds(1);
    uint64_t initial_send_stream_limit = 100;
    uint64_t send_buffer_limit = 1048576;
    uint64_t max_kept_reset_streams = 50;
    uint64_t max_pending_accept_resets = 20;
    Settings settings;  // enable_push is always sent as 0
    StreamId first_local_stream_id = StreamId(1);

    // The values the program's HTTP client passes.
    static HandshakeConfig client_defaults();
};

// The small-DATA budget the configuration implies.
uint64_t small_data_budget_for(const HandshakeConfig& c);

struct ClientHandshake {
    SendRequest send_request;
    std::unique_ptr<Connection> connection;
};

std::variant<ClientHandshake, Error> client_handshake(PrefaceTransport& transport,
                                                      std::unique_ptr<FrameWriter> writer,
                                                      HandshakeConfig config,
                                                      Clock clock = system_clock());

}  // namespace corvane::h2
