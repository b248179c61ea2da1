/*
 * Describes the keys of the server table: the connection limits, the timeouts and the upstream
 * guards. The server record nests all three under `limits`, `timeouts` and `upstream_guards`, next
 * to the required `listeners` list. Each record() builds its static description once, on its first
 * call, and the order of its field calls is the order of its keys.
 */
#include "config/types/server.hpp"

#include "config/engine/enum_codec.hpp"
#include "config/engine/record.hpp"

namespace corvane::config {

// Each value has exactly one spelling in the file and in the shown output. The third member of
// every entry is left empty.
const EnumSpec<ConnectionLimitAction>& enum_spec(ConnectionLimitAction) {
    static const EnumSpec<ConnectionLimitAction> spec{{
        {ConnectionLimitAction::Drop, "drop", {}},
        {ConnectionLimitAction::ServiceUnavailable, "service_unavailable", {}},
        {ConnectionLimitAction::TooManyRequests, "too_many_requests", {}},
    }};
    return spec;
}

// The body, buffer and header limits are byte sizes; `config.show --json`
// writes the body and the two buffer sizes as whole numbers of bytes.
const Record<LimitConfig>& LimitConfig::record() {
    // Only max_pending_handshakes is followed by defaulted(). The three byte-count fields pass
    // codecs::byte_count_json as a third argument, while every other field uses the two-argument
    // form.
    static const Record<LimitConfig> r =
        Record<LimitConfig>("LimitConfig")
            .field("max_connections", &LimitConfig::max_connections)
            .field("max_connections_per_ip", &LimitConfig::max_connections_per_ip)
            .field("connection_limit_action", &LimitConfig::connection_limit_action)
            .field("max_pending_handshakes", &LimitConfig::max_pending_handshakes)
            .defaulted()
            .field("max_header_size", &LimitConfig::max_header_size)
            .field("max_header_count", &LimitConfig::max_header_count)
            .field("max_request_line", &LimitConfig::max_request_line)
            .field("max_body_size", &LimitConfig::max_body_size, codecs::byte_count_json)
            .field("max_uri_length", &LimitConfig::max_uri_length)
            .field("send_buffer_size", &LimitConfig::send_buffer_size, codecs::byte_count_json)
            .field("recv_buffer_size", &LimitConfig::recv_buffer_size, codecs::byte_count_json)
            .field("listen_backlog", &LimitConfig::listen_backlog);
    return r;
}

// max_connection_age is the only timeout followed by defaulted(); the other eleven fields are
// registered with no modifier.
const Record<TimeoutConfig>& TimeoutConfig::record() {
    static const Record<TimeoutConfig> r =
        Record<TimeoutConfig>("TimeoutConfig")
            .field("connect", &TimeoutConfig::connect)
            .field("header_read", &TimeoutConfig::header_read)
            .field("body_read", &TimeoutConfig::body_read)
            .field("idle_keepalive", &TimeoutConfig::idle_keepalive)
            .field("max_connection_age", &TimeoutConfig::max_connection_age)
            .defaulted()
            .field("idle_timeout", &TimeoutConfig::idle_timeout)
            .field("backend_connect", &TimeoutConfig::backend_connect)
            .field("backend_first_byte", &TimeoutConfig::backend_first_byte)
            .field("backend_between_bytes", &TimeoutConfig::backend_between_bytes)
            .field("backend_total_body", &TimeoutConfig::backend_total_body)
            .field("graceful_shutdown", &TimeoutConfig::graceful_shutdown)
            .field("tls_handshake", &TimeoutConfig::tls_handshake);
    return r;
}

// The four guards are registered with no modifier, in the order their keys are listed.
const Record<UpstreamGuardConfig>& UpstreamGuardConfig::record() {
    static const Record<UpstreamGuardConfig> r =
        Record<UpstreamGuardConfig>("UpstreamGuardConfig")
            .field("truncation_guard", &UpstreamGuardConfig::truncation_guard)
            .field("redirect_guard", &UpstreamGuardConfig::redirect_guard)
            .field("empty_body_guard", &UpstreamGuardConfig::empty_body_guard)
            .field("near_empty_html_guard", &UpstreamGuardConfig::near_empty_html_guard);
    return r;
}

// `listeners` is the only key marked required(), which is why every test snippet is joined to a
// server table that carries a listener. workers and max_blocking_threads pass codecs::usize as
// their codec, and only hide_esi_headers is followed by defaulted().
const Record<ServerConfig>& ServerConfig::record() {
    static const Record<ServerConfig> r =
        Record<ServerConfig>("ServerConfig")
            .field("listeners", &ServerConfig::listeners)
            .required()
            .field("workers", &ServerConfig::workers, codecs::usize)
            .field("max_blocking_threads", &ServerConfig::max_blocking_threads, codecs::usize)
            .field("limits", &ServerConfig::limits)
            .field("timeouts", &ServerConfig::timeouts)
            .field("preserve_host", &ServerConfig::preserve_host)
            .field("include_backend_port_in_host", &ServerConfig::include_backend_port_in_host)
            .field("hide_cache_headers", &ServerConfig::hide_cache_headers)
            .field("hide_esi_headers", &ServerConfig::hide_esi_headers)
            .defaulted()
            .field("upstream_guards", &ServerConfig::upstream_guards);
    return r;
}

}  // namespace corvane::config
