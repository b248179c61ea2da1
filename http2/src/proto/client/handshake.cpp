#include "proto/client/handshake.hpp"

#include <algorithm>

#include "proto/fatal.hpp"

namespace corvane::h2 {

HandshakeConfig HandshakeConfig::client_defaults() {
    HandshakeConfig c;
    c.max_local_error_resets = 1024;
    c.initial_connection_window = 5242880;
    c.settings.enable_push = 0;
    c.settings.initial_window_size = 2097152;
    c.settings.max_frame_size = 16384;
    c.settings.max_header_list_size = 16384;
    return c;
}

uint64_t small_data_budget_for(const HandshakeConfig& c) {
    if (c.small_data_budget) return *c.small_data_budget;
    if (c.initial_connection_window)
        return std::max<uint64_t>(*c.initial_connection_window / 2, 25600);
    return 32767;
}

std::variant<ClientHandshake, Error> client_handshake(PrefaceTransport& transport,
                                                      std::unique_ptr<FrameWriter> writer,
                                                      HandshakeConfig config, Clock clock) {
    std::span<const uint8_t> rest(reinterpret_cast<const uint8_t*>(kClientPreface.data()),
                                  kClientPreface.size());
    while (!rest.empty()) {
        WriteOutcome w = transport.write(rest);
        if (std::holds_alternative<Interrupted>(w)) continue;
        if (auto* io = std::get_if<IoError>(&w)) return Error::from(ProtoError::from_io(*io));
        const size_t n = std::get<size_t>(w);
        if (n == 0) return Error::from(io_error(IoErrorKind::WriteZero));
        rest = rest.subspan(std::min(n, rest.size()));
    }

    config.settings.enable_push = 0;
    config.settings.flags = 0;
    const Settings& s = config.settings;
    FramedRead reader;
    if (s.max_frame_size) {
        check(*s.max_frame_size >= 16384 && *s.max_frame_size <= 16777215,
              "assertion failed: DEFAULT_MAX_FRAME_SIZE <= val && val <= MAX_MAX_FRAME_SIZE");
        reader.set_max_frame_size(*s.max_frame_size);
    }
    if (s.max_header_list_size) reader.set_max_header_list_size(*s.max_header_list_size);
    writer->buffer(Frame{s});

    check(config.send_buffer_limit <= UINT32_MAX, "assertion failed: max <= u32::MAX as usize");
    StreamsConfig sc;
    sc.max_peer_streams = s.max_concurrent_streams;
    sc.max_local_error_resets = config.max_local_error_resets;
    sc.reset_grace_period = config.reset_grace_period;
    sc.initial_send_stream_limit = config.initial_send_stream_limit;
    sc.send_buffer_limit = config.send_buffer_limit;
    sc.max_kept_reset_streams = config.max_kept_reset_streams;
    sc.max_pending_accept_resets = config.max_pending_accept_resets;
    sc.small_data_budget = small_data_budget_for(config);
    sc.first_local_stream_id = config.first_local_stream_id;
    sc.peer_initial_window = kDefaultInitialWindow;
    sc.push_enabled = false;
    sc.connect_protocol_enabled = s.enable_connect_protocol.value_or(0) != 0;
    auto streams = std::make_shared<Streams>(sc, std::move(clock));

    auto conn = std::make_unique<Connection>(streams, std::move(writer), std::move(reader), s);
    SendRequest send_request(streams);
    if (config.initial_connection_window)
        streams->set_target_connection_window(*config.initial_connection_window);
    return ClientHandshake{std::move(send_request), std::move(conn)};
}

}  // namespace corvane::h2
