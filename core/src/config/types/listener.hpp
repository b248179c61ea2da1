/*
 * Declares the plain structs behind a listener entry: the address, an optional socket path with
 * its mode and group, the protocol and TLS switch, the nested HTTP/2 and HTTP/3 settings, and the
 * PROXY protocol mode with its trusted networks. Defaults come from member initializers, and each
 * struct's static record() describes its fields for reading and writing.
 */
#pragma once
// One `[[server.listeners]]` entry with its `http2` and `http3` tables.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "config/engine/byte_size.hpp"
#include "config/engine/duration.hpp"
#include "config/engine/net_types.hpp"
#include "config/engine/record_fwd.hpp"
#include "config/types/http_protocol.hpp"

namespace corvane::config {

struct Http2Config {
    bool enable_h2c = false;
    uint32_t max_concurrent_streams = 100;
    uint32_t initial_stream_window_size = 65535;
    uint32_t initial_connection_window_size = 1048576;
    uint32_t max_frame_size = 16384;
    uint32_t max_header_list_size = 16384;
    bool adaptive_window = true;
    std::optional<Duration> keep_alive_interval;
    Duration keep_alive_timeout = Duration::from_secs(20);

    static const Record<Http2Config>& record();
};

struct Http3Config {
    bool enabled = false;
    std::optional<uint16_t> port;
    uint64_t max_concurrent_streams = 100;
    Duration idle_timeout = Duration::from_secs(30);
    // 10485760 bytes is 10 MiB; the per-stream figure below is 1 MiB.
    ByteSize initial_max_data{10485760};
    ByteSize initial_max_stream_data{1048576};
    uint16_t max_udp_payload_size = 1350;
    bool enable_0rtt = false;
    Duration alt_svc_max_age = Duration::from_secs(86400);

    static const Record<Http3Config>& record();
};

// Whether a PROXY protocol header is read before the HTTP traffic.
enum class ProxyProtocolMode : uint8_t { Off, Optional, Required };
const EnumSpec<ProxyProtocolMode>& enum_spec(ProxyProtocolMode);

struct ListenerConfig {
    SocketAddress address;
    std::optional<std::filesystem::path> socket;
    // An octal literal, 432 in decimal; dropping the leading zero would give a different value.
    uint32_t socket_mode = 0660;
    std::optional<std::string> socket_group;
    HttpProtocol protocol = HttpProtocol::Auto;
    bool tls = false;
    Http2Config http2;
    Http3Config http3;
    ProxyProtocolMode proxy_protocol = ProxyProtocolMode::Off;
    std::vector<IpNetwork> proxy_protocol_trusted_proxies;

    static const Record<ListenerConfig>& record();
};

}  // namespace corvane::config
