#include "frame/settings.hpp"

namespace corvane::h2 {

std::string_view setting_kind_name(SettingKind kind) {
    switch (kind) {
        case SettingKind::HeaderTableSize: return "HeaderTableSize";
        case SettingKind::EnablePush: return "EnablePush";
        case SettingKind::MaxConcurrentStreams: return "MaxConcurrentStreams";
        case SettingKind::InitialWindowSize: return "InitialWindowSize";
        case SettingKind::MaxFrameSize: return "MaxFrameSize";
        case SettingKind::MaxHeaderListSize: return "MaxHeaderListSize";
        case SettingKind::EnableConnectProtocol: return "EnableConnectProtocol";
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
