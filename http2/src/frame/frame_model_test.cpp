#include <gtest/gtest.h>

#include "frame/frame.hpp"
#include "frame/frame_error.hpp"

namespace corvane::h2 {
namespace {
using namespace std::string_view_literals;

TEST(FrameKind, TypeBytesAndNames) {
    struct Case {
        uint8_t type;
        std::string_view name;
    } cases[] = {{0, "Data"},         {1, "Headers"},      {2, "Priority"}, {3, "Reset"},
                 {4, "Settings"},     {5, "PushPromise"},  {6, "Ping"},     {7, "GoAway"},
                 {8, "WindowUpdate"}, {9, "Continuation"}, {10, "Unknown"}, {255, "Unknown"}};
    for (const auto& c : cases)
        EXPECT_EQ(debug_string(frame_kind_from_byte(c.type)), c.name) << int(c.type);
}

TEST(FrameHead, ParsesAndClearsTheReservedBit) {
    const uint8_t wire[] = {0, 0, 0, 0x01, 0x25, 0xff, 0xff, 0xff, 0xff};
    FrameHead head = FrameHead::parse(wire);
    EXPECT_EQ(head.kind, FrameKind::Headers);
    EXPECT_EQ(head.flags, 0x25);
    EXPECT_EQ(head.stream_id, StreamId(2147483647));
    EXPECT_EQ(debug_string(head.stream_id), "StreamId(2147483647)");

    std::string out;
    encode_frame_head(out, 0x123456, FrameKind::GoAway, 0x1, StreamId(5));
    EXPECT_EQ(out, std::string("\x12\x34\x56\x07\x01\x00\x00\x00\x05", 9));
}

TEST(Reason, NamesDescriptionsAndUnknownCodes) {
    EXPECT_EQ(debug_string(Reason(11)), "ENHANCE_YOUR_CALM");
    EXPECT_EQ(debug_string(Reason(14)), "Reason(0xe)");
    EXPECT_EQ(debug_string(Reason(255)), "Reason(0xff)");
    EXPECT_EQ(Reason(14).description(), "unknown reason");
    EXPECT_EQ(Reason::CANCEL.description(), "stream no longer needed");
    EXPECT_EQ(Reason::HTTP_1_1_REQUIRED.description(), "endpoint requires HTTP/1.1");
    EXPECT_EQ(Reason(0xdeadbeef).code(), 0xdeadbeefu);
}

TEST(DebugForms, Flags) {
    EXPECT_EQ(debug_string(DataFlags{0x09}), "(0x9: END_STREAM | PADDED)");
    EXPECT_EQ(debug_string(HeadersFlags{0xff}),
              "(0xff: END_HEADERS | END_STREAM | PADDED | PRIORITY)");
    EXPECT_EQ(debug_string(HeadersFlags{0x5}), "(0x5: END_HEADERS | END_STREAM)");
    EXPECT_EQ(debug_string(HeadersFlags{0x0}), "(0x0)");
    EXPECT_EQ(debug_string(PushPromiseFlags{0x2c}), "(0x2c: END_HEADERS | PADDED)");
}

TEST(DebugForms, Records) {
    Settings ack = Settings::ack();
    EXPECT_EQ(debug_string(Frame(ack)), "Settings { flags: (0x1: ACK) }");
    Settings s;
    s.initial_window_size = 65535;
    s.header_table_size = 0;
    EXPECT_EQ(debug_string(Frame(s)),
              "Settings { flags: (0x0), header_table_size: 0, initial_window_size: 65535 }");

    EXPECT_EQ(debug_string(Frame(GoAway{StreamId(3), Reason::NO_ERROR, {}})),
              "GoAway { error_code: NO_ERROR, last_stream_id: StreamId(3) }");
    EXPECT_EQ(debug_string(Frame(
                  GoAway{StreamId(0), Reason(14), Bytes::copy_from("a\"\\\t\n\r\x00\x7f\x80z"sv)})),
              "GoAway { error_code: Reason(0xe), last_stream_id: StreamId(0), debug_data: "
              "b\"a\\\"\\\\\\t\\n\\r\\0\\x7f\\x80z\" }");

    EXPECT_EQ(debug_string(Frame(Data::make(StreamId(1), Bytes::copy_from("xyz"sv)))),
              "Data { stream_id: StreamId(1) }");
    Data padded{StreamId(1), {}, 0x09, 4};
    EXPECT_EQ(debug_string(Frame(padded)),
              "Data { stream_id: StreamId(1), flags: (0x9: END_STREAM | PADDED), pad_len: 4 }");

    Headers h = Headers::make(StreamId(5), Pseudo::response(200), {});
    h.header_block.pseudo.protocol = Bytes::copy_from("websocket"sv);
    h.stream_dep = StreamDependency{StreamId(3), 15, true};
    EXPECT_EQ(debug_string(Frame(std::move(h))),
              "Headers { stream_id: StreamId(5), flags: (0x4: END_HEADERS), protocol: "
              "b\"websocket\", stream_dep: "
              "StreamDependency { dependency_id: StreamId(3), weight: 15, is_exclusive: true } }");

    EXPECT_EQ(debug_string(Frame(Ping{false, {1, 2, 3, 4, 5, 6, 7, 255}})),
              "Ping { ack: false, payload: [1, 2, 3, 4, 5, 6, 7, 255] }");
    EXPECT_EQ(debug_string(Frame(WindowUpdate{StreamId(0), 1})),
              "WindowUpdate { stream_id: StreamId(0), size_increment: 1 }");
    EXPECT_EQ(debug_string(Frame(Reset::make(StreamId(7), Reason::CANCEL))),
              "Reset { stream_id: StreamId(7), error_code: CANCEL }");
    EXPECT_EQ(debug_string(Frame(PushPromise{StreamId(1), StreamId(2), {}, 0x4})),
              "PushPromise { stream_id: StreamId(1), promised_id: StreamId(2), flags: (0x4: "
              "END_HEADERS) }");
    EXPECT_EQ(debug_string(Frame(Priority{StreamId(3), StreamDependency{StreamId(1), 0, false}})),
              "Priority { stream_id: StreamId(3), dependency: StreamDependency { dependency_id: "
              "StreamId(1), "
              "weight: 0, is_exclusive: false } }");
}

TEST(DebugForms, AlternateFormIndentsNestedValues) {
    Priority p{StreamId(3), StreamDependency{StreamId(1), 0, false}};
    EXPECT_EQ(debug_string(p, true),
              "Priority {\n"
              "    stream_id: StreamId(\n"
              "        3,\n"
              "    ),\n"
              "    dependency: StreamDependency {\n"
              "        dependency_id: StreamId(\n"
              "            1,\n"
              "        ),\n"
              "        weight: 0,\n"
              "        is_exclusive: false,\n"
              "    },\n"
              "}");
}

TEST(DebugForms, FrameErrors) {
    EXPECT_EQ(debug_string(FrameError::from_hpack(HpackDecodeError::InvalidTableIndex)),
              "Hpack(InvalidTableIndex)");
    EXPECT_EQ(debug_string(FrameError::from_hpack(HpackDecodeError::NeedMoreStringUnderflow)),
              "Hpack(NeedMore(StringUnderflow))");
    EXPECT_EQ(debug_string(FrameError(FrameError::Kind::TooMuchPadding)), "TooMuchPadding");
}

}  // namespace
}  // namespace corvane::h2
