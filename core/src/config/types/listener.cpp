/*
 * Describes how listener settings are read and written: the config texts of the PROXY protocol
 * mode and the field records of the HTTP/2 table, the HTTP/3 table and the listener entry that
 * nests both. Each accessor builds its record once in a function-local static and hands back that
 * same object on every call. The order of `.field` calls sets the record's field order, and each
 * `.required()` or `.defaulted()` follows the field it marks.
 */
#include "config/types/listener.hpp"

#include "config/engine/enum_codec.hpp"
#include "config/engine/record.hpp"

namespace corvane::config {

// Pairs each mode with the lowercase text used in config files; a text not in this table is
// refused as an unknown variant.
const EnumSpec<ProxyProtocolMode>& enum_spec(ProxyProtocolMode) {
    static const EnumSpec<ProxyProtocolMode> spec{{
        {ProxyProtocolMode::Off, "off", {}},
        {ProxyProtocolMode::Optional, "optional", {}},
        {ProxyProtocolMode::Required, "required", {}},
    }};
    return spec;
}

const Record<Http2Config>& Http2Config::record() {
    // Only the keep-alive interval passes an explicit codec, the duration text codec wrapped by
    // `codecs::optional`, so an unset interval stays empty. It is also the only field here marked
    // `.defaulted()`.
    static const Record<Http2Config> r =
        Record<Http2Config>("Http2Config")
            .field("enable_h2c", &Http2Config::enable_h2c)
            .field("max_concurrent_streams", &Http2Config::max_concurrent_streams)
            .field("initial_stream_window_size", &Http2Config::initial_stream_window_size)
            .field("initial_connection_window_size", &Http2Config::initial_connection_window_size)
            .field("max_frame_size", &Http2Config::max_frame_size)
            .field("max_header_list_size", &Http2Config::max_header_list_size)
            .field("adaptive_window", &Http2Config::adaptive_window)
            .field("keep_alive_interval", &Http2Config::keep_alive_interval,
                   codecs::optional(codecs::duration_text))
            .defaulted()
            .field("keep_alive_timeout", &Http2Config::keep_alive_timeout);
    return r;
}

const Record<Http3Config>& Http3Config::record() {
    // `port` is the one optional field and the one marked `.defaulted()`; the other fields pass no
    // codec.
    static const Record<Http3Config> r =
        Record<Http3Config>("Http3Config")
            .field("enabled", &Http3Config::enabled)
            .field("port", &Http3Config::port)
            .defaulted()
            .field("max_concurrent_streams", &Http3Config::max_concurrent_streams)
            .field("idle_timeout", &Http3Config::idle_timeout)
            .field("initial_max_data", &Http3Config::initial_max_data)
            .field("initial_max_stream_data", &Http3Config::initial_max_stream_data)
            .field("max_udp_payload_size", &Http3Config::max_udp_payload_size)
            .field("enable_0rtt", &Http3Config::enable_0rtt)
            .field("alt_svc_max_age", &Http3Config::alt_svc_max_age);
    return r;
}

const Record<ListenerConfig>& ListenerConfig::record() {
    // `address` is the only field in these records marked `.required()`. `socket` and
    // `socket_group` are the optional members and carry `.defaulted()`, and the nested `http2` and
    // `http3` tables go through the records above.
    static const Record<ListenerConfig> r =
        Record<ListenerConfig>("ListenerConfig")
            .field("address", &ListenerConfig::address)
            .required()
            .field("socket", &ListenerConfig::socket)
            .defaulted()
            .field("socket_mode", &ListenerConfig::socket_mode)
            .field("socket_group", &ListenerConfig::socket_group)
            .defaulted()
            .field("protocol", &ListenerConfig::protocol)
            .field("tls", &ListenerConfig::tls)
            .field("http2", &ListenerConfig::http2)
            .field("http3", &ListenerConfig::http3)
            .field("proxy_protocol", &ListenerConfig::proxy_protocol)
            .field("proxy_protocol_trusted_proxies",
                   &ListenerConfig::proxy_protocol_trusted_proxies);
    return r;
}

}  // namespace corvane::config
