/*
 * Holds the `[server]` settings as plain structs whose member initializers are the values a load
 * starts from when a key is left out. ServerConfig nests the listener list, LimitConfig,
 * TimeoutConfig and UpstreamGuardConfig. Each struct's static record() supplies the Record that
 * reads and writes it. The tests read the positional form `limits = [20000]` into max_connections,
 * the first member.
 */
#pragma once
// The `[server]` table: listeners, thread counts, limits, timeouts, header
// switches and upstream guards.
#include <cstdint>
#include <optional>
#include <vector>

#include "config/engine/byte_size.hpp"
#include "config/engine/duration.hpp"
#include "config/engine/record_fwd.hpp"
#include "config/types/listener.hpp"

namespace corvane::config {

// How the proxy treats a connection over a limit.
enum class ConnectionLimitAction : uint8_t { Drop, ServiceUnavailable, TooManyRequests };
// The tests spell the variants `drop`, `service_unavailable` and `too_many_requests` when reading
// and writing, and refuse `Drop`.
const EnumSpec<ConnectionLimitAction>& enum_spec(ConnectionLimitAction);

// Byte sizes are ByteSize values written in TOML as unit strings: 32768 shows as "32.0 KiB",
// 10485760 as "10.0 MiB" and 262144 as "256.0 KiB".
struct LimitConfig {
    uint64_t max_connections = 10000;
    uint64_t max_connections_per_ip = 100;
    ConnectionLimitAction connection_limit_action = ConnectionLimitAction::Drop;
    // Optional members have no default: TOML output leaves them out, and JSON writes null.
    std::optional<uint64_t> max_pending_handshakes;
    ByteSize max_header_size{32768};
    uint64_t max_header_count = 100;
    uint64_t max_request_line = 8192;
    ByteSize max_body_size{10485760};
    uint64_t max_uri_length = 8192;
    ByteSize send_buffer_size{262144};
    ByteSize recv_buffer_size{65536};
    uint32_t listen_backlog = 1024;

    static const Record<LimitConfig>& record();
};

// Durations are written as unit strings: 60 s shows as "1m" and 300 s as "5m".
struct TimeoutConfig {
    Duration connect = Duration::from_secs(5);
    Duration header_read = Duration::from_secs(10);
    Duration body_read = Duration::from_secs(60);
    Duration idle_keepalive = Duration::from_secs(60);
    std::optional<Duration> max_connection_age;
    Duration idle_timeout = Duration::from_secs(60);
    Duration backend_connect = Duration::from_secs(5);
    Duration backend_first_byte = Duration::from_secs(60);
    Duration backend_between_bytes = Duration::from_secs(30);
    Duration backend_total_body = Duration::from_secs(300);
    Duration graceful_shutdown = Duration::from_secs(30);
    Duration tls_handshake = Duration::from_secs(10);

    static const Record<TimeoutConfig>& record();
};

struct UpstreamGuardConfig {
    bool truncation_guard = false;
    bool redirect_guard = false;
    bool empty_body_guard = false;
    bool near_empty_html_guard = false;

    static const Record<UpstreamGuardConfig>& record();
};

// The ten members are the ten keys that the unknown-field message lists, in the same order.
struct ServerConfig {
    std::vector<ListenerConfig> listeners;
    uint64_t workers = 0;
    uint64_t max_blocking_threads = 0;
    LimitConfig limits;
    TimeoutConfig timeouts;
    bool preserve_host = false;
    bool include_backend_port_in_host = false;
    bool hide_cache_headers = false;
    // This switch keeps three states. When absent it is left out of TOML and written as null in
    // JSON, and an explicit false is written back as `false`.
    std::optional<bool> hide_esi_headers;
    UpstreamGuardConfig upstream_guards;

    static const Record<ServerConfig>& record();
};

}  // namespace corvane::config
