#pragma once
// A SETTINGS frame (RFC 9113 section 6.5, identifier 8 from RFC 8441): seven
// optional values, or an acknowledgement carrying none.
#include <cstdint>
#include <optional>
#include <string>

#include "bytes/bytes.hpp"
#include "frame/debug_fmt.hpp"
#include "frame/frame_error.hpp"
#include "frame/head.hpp"

namespace corvane::h2 {

enum class SettingKind : uint16_t {
    HeaderTableSize = 1,
    EnablePush = 2,
    MaxConcurrentStreams = 3,
    InitialWindowSize = 4,
    MaxFrameSize = 5,
    MaxHeaderListSize = 6,
    EnableConnectProtocol = 8,
};

struct Settings {
    uint8_t flags = 0;  // ACK or nothing
    std::optional<uint32_t> header_table_size;
    std::optional<uint32_t> enable_push;
    std::optional<uint32_t> max_concurrent_streams;
    std::optional<uint32_t> initial_window_size;
    std::optional<uint32_t> max_frame_size;
    std::optional<uint32_t> max_header_list_size;
    std::optional<uint32_t> enable_connect_protocol;

    static Settings ack() {
        Settings s;
        s.flags = flags::ACK;
        return s;
    }
    bool is_ack() const { return (flags & flags::ACK) != 0; }

    // Calls f(kind, value) for each present setting, in identifier order.
    template <class F>
    void for_each(F&& f) const {
        if (header_table_size) f(SettingKind::HeaderTableSize, *header_table_size);
        if (enable_push) f(SettingKind::EnablePush, *enable_push);
        if (max_concurrent_streams) f(SettingKind::MaxConcurrentStreams, *max_concurrent_streams);
        if (initial_window_size) f(SettingKind::InitialWindowSize, *initial_window_size);
        if (max_frame_size) f(SettingKind::MaxFrameSize, *max_frame_size);
        if (max_header_list_size) f(SettingKind::MaxHeaderListSize, *max_header_list_size);
        if (enable_connect_protocol)
            f(SettingKind::EnableConnectProtocol, *enable_connect_protocol);
    }
    friend bool operator==(const Settings&, const Settings&) = default;
};

// A received SETTINGS frame; unknown identifiers are ignored. InvalidStreamId
// on a stream other than 0, InvalidPayloadLength for an acknowledgement with a
// payload, InvalidPayloadAckSettings for a length that is not a multiple of
// 6, InvalidSettingValue for a value out of its range.
Loaded<Settings> load_settings(const FrameHead& head, const Bytes& payload);
// Appends the whole frame, the present settings in identifier order.
void encode(std::string& out, const Settings& frame);

// "MaxFrameSize" for MaxFrameSize.
std::string_view setting_kind_name(SettingKind kind);
// Settings { flags: (0x0), initial_window_size: 65535 }
void debug_fmt(DebugOut& out, const Settings& frame);

}  // namespace corvane::h2
