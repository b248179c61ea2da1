#include "frame/settings.hpp"

#include "trace/events.hpp"

namespace corvane::h2 {

namespace {
constexpr std::string_view kTarget = "muxwell::frame::settings";
constexpr size_t kEntryLen = 6;  // identifier (16 bits) and value (32 bits)
}  // namespace

Loaded<Settings> load_settings(const FrameHead& head, const Bytes& payload) {
    if (!head.stream_id.is_zero()) return FrameError::Kind::InvalidStreamId;
    if (head.flags & flags::ACK) {
        if (!payload.empty()) return FrameError::Kind::InvalidPayloadLength;
        return Settings::ack();
    }
    if (payload.size() % kEntryLen != 0) {
        events::emit_with(events::Level::Debug, kTarget, [&] {
            return "invalid settings payload length; len=" + std::to_string(payload.size());
        });
        return FrameError::Kind::InvalidPayloadAckSettings;
    }
    Settings s;
    for (size_t i = 0; i < payload.size(); i += kEntryLen) {
        const uint32_t v = read_u32(payload.data() + i + 2);
        switch (static_cast<SettingKind>(read_u16(payload.data() + i))) {
            case SettingKind::HeaderTableSize:
                s.header_table_size = v;
                break;
            case SettingKind::EnablePush:
                if (v > 1) return FrameError::Kind::InvalidSettingValue;
                s.enable_push = v;
                break;
            case SettingKind::MaxConcurrentStreams:
                s.max_concurrent_streams = v;
                break;
            case SettingKind::InitialWindowSize:
                if (v > 2147483647u) return FrameError::Kind::InvalidSettingValue;
                s.initial_window_size = v;
                break;
            case SettingKind::MaxFrameSize:
                if (v < kDefaultMaxFrameSize || v > kMaxMaxFrameSize)
                    return FrameError::Kind::InvalidSettingValue;
                s.max_frame_size = v;
                break;
            case SettingKind::MaxHeaderListSize:
                s.max_header_list_size = v;
                break;
            case SettingKind::EnableConnectProtocol:
                if (v > 1) return FrameError::Kind::InvalidSettingValue;
                s.enable_connect_protocol = v;
                break;
            default:
                break;  // unknown identifiers are ignored
        }
    }
    return s;
}

void encode(std::string& out, const Settings& frame) {
    size_t count = 0;
    frame.for_each([&](SettingKind, uint32_t) { ++count; });
    events::emit_with(events::Level::Trace, kTarget, [&] {
        return "encoding SETTINGS; len=" + std::to_string(kEntryLen * count);
    });
    encode_frame_head(out, static_cast<uint32_t>(kEntryLen * count), FrameKind::Settings,
                      frame.is_ack() ? flags::ACK : 0, StreamId());
    frame.for_each([&](SettingKind kind, uint32_t value) {
        events::emit_with(events::Level::Trace, kTarget, [&] {
            return "encoding setting; val=" + std::string(setting_kind_name(kind)) + "(" +
                   std::to_string(value) + ")";
        });
        append_u16(out, static_cast<uint16_t>(kind));
        append_u32(out, value);
    });
}

std::string_view setting_kind_name(SettingKind kind) {
    switch (kind) {
        case SettingKind::HeaderTableSize:
            return "HeaderTableSize";
        case SettingKind::EnablePush:
            return "EnablePush";
        case SettingKind::MaxConcurrentStreams:
            return "MaxConcurrentStreams";
        case SettingKind::InitialWindowSize:
            return "InitialWindowSize";
        case SettingKind::MaxFrameSize:
            return "MaxFrameSize";
        case SettingKind::MaxHeaderListSize:
            return "MaxHeaderListSize";
        case SettingKind::EnableConnectProtocol:
            return "EnableConnectProtocol";
    }
    return "Unknown";
}

void debug_fmt(DebugOut& out, const Settings& frame) {
    DebugStruct s(out, "Settings");
    s.field("flags", SettingsFlags{frame.flags});
    auto opt = [&](std::string_view name, const std::optional<uint32_t>& v) {
        if (v) s.field(name, *v);
    };
    opt("header_table_size", frame.header_table_size);
    opt("enable_push", frame.enable_push);
    opt("max_concurrent_streams", frame.max_concurrent_streams);
    opt("initial_window_size", frame.initial_window_size);
    opt("max_frame_size", frame.max_frame_size);
    opt("max_header_list_size", frame.max_header_list_size);
    opt("enable_connect_protocol", frame.enable_connect_protocol);
}

}  // namespace corvane::h2
