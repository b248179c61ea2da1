#include "frame/head.hpp"

#include <array>
#include <charconv>
#include <utility>

namespace corvane::h2 {

std::string_view frame_kind_name(FrameKind kind) {
    static constexpr std::array<std::string_view, 11> kNames{
        "Data", "Headers", "Priority",     "Reset",        "Settings", "PushPromise",
        "Ping", "GoAway",  "WindowUpdate", "Continuation", "Unknown"};
    return kNames[static_cast<size_t>(kind)];
}

void debug_fmt(DebugOut& out, FrameKind kind) { out.text += frame_kind_name(kind); }

FrameHead FrameHead::parse(const uint8_t* frame) {
    return FrameHead{frame_kind_from_byte(frame[3]), frame[4], StreamId::from_wire(frame + 5)};
}

void append_u32(std::string& out, uint32_t value) {
    out += static_cast<char>(value >> 24);
    out += static_cast<char>(value >> 16);
    out += static_cast<char>(value >> 8);
    out += static_cast<char>(value);
}

void append_u16(std::string& out, uint16_t value) {
    out += static_cast<char>(value >> 8);
    out += static_cast<char>(value);
}

void encode_frame_head(std::string& out, uint32_t length, FrameKind kind, uint8_t flag_bits,
                       StreamId stream) {
    out += static_cast<char>(length >> 16);
    out += static_cast<char>(length >> 8);
    out += static_cast<char>(length);
    out += static_cast<char>(kind);
    out += static_cast<char>(flag_bits);
    append_u32(out, stream.value());
}

void patch_frame_length(std::string& out, size_t head, uint32_t length) {
    out[head] = static_cast<char>(length >> 16);
    out[head + 1] = static_cast<char>(length >> 8);
    out[head + 2] = static_cast<char>(length);
}

namespace {
using FlagName = std::pair<uint8_t, std::string_view>;

template <size_t N>
void write_flags(DebugOut& out, uint8_t bits, const std::array<FlagName, N>& names) {
    char buf[4];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, bits, 16);
    (void)ec;
    out.text += "(0x";
    out.text.append(buf, end);
    bool first = true;
    for (const auto& [bit, name] : names) {
        if ((bits & bit) == 0) continue;
        out.text += first ? ": " : " | ";
        out.text += name;
        first = false;
    }
    out.text += ')';
}
}  // namespace

void debug_fmt(DebugOut& out, DataFlags f) {
    write_flags(
        out, f.bits,
        std::array<FlagName, 2>{{{flags::END_STREAM, "END_STREAM"}, {flags::PADDED, "PADDED"}}});
}

void debug_fmt(DebugOut& out, HeadersFlags f) {
    write_flags(out, f.bits,
                std::array<FlagName, 4>{{{flags::END_HEADERS, "END_HEADERS"},
                                         {flags::END_STREAM, "END_STREAM"},
                                         {flags::PADDED, "PADDED"},
                                         {flags::PRIORITY, "PRIORITY"}}});
}

void debug_fmt(DebugOut& out, PushPromiseFlags f) {
    write_flags(
        out, f.bits,
        std::array<FlagName, 2>{{{flags::END_HEADERS, "END_HEADERS"}, {flags::PADDED, "PADDED"}}});
}

void debug_fmt(DebugOut& out, SettingsFlags f) {
    write_flags(out, f.bits, std::array<FlagName, 1>{{{flags::ACK, "ACK"}}});
}

}  // namespace corvane::h2
