#include "codec/framed_read.hpp"

#include <gtest/gtest.h>

#include <string>

#include "testing/hex.hpp"

namespace corvane::h2 {
namespace {

using testing::unhex;

std::string wire(uint8_t type, uint8_t flag_bits, uint32_t stream, std::string_view payload_hex) {
    std::string payload = unhex(payload_hex);
    std::string out;
    encode_frame_head(out, static_cast<uint32_t>(payload.size()), static_cast<FrameKind>(type),
                      flag_bits, StreamId(0));
    out[5] = static_cast<char>(stream >> 24);
    out[6] = static_cast<char>(stream >> 16);
    out[7] = static_cast<char>(stream >> 8);
    out[8] = static_cast<char>(stream);
    return out + payload;
}

// A one-line account of a result: the frame's form, "nothing", a reset or a GOAWAY.
std::string describe(const DecodeResult& r) {
    if (std::holds_alternative<std::monostate>(r)) return "nothing";
    if (auto* f = std::get_if<Frame>(&r)) return debug_string(*f);
    const auto& e = std::get<ProtoError>(r);
    EXPECT_EQ(e.initiator, Initiator::Library);
    if (e.is_reset()) return "reset " + debug_string(e.stream_id) + " " + debug_string(e.reason);
    std::string s = "goaway " + debug_string(e.reason);
    if (!e.debug_data.empty()) s += " " + e.debug_data.to_string();
    return s;
}

struct Reader {
    hpack::Decoder decoder{4096};
    size_t max_header_list_size = 16384;
    size_t max_continuation_frames = 5;
    std::optional<PendingHeaderBlock> pending;

    std::string decode(const std::string& frame) {
        return describe(decode_frame(decoder, max_header_list_size, max_continuation_frames,
                                     pending, Bytes::copy_from(frame)));
    }
};

TEST(DecodeFrame, SingleFrameOutcomes) {
    struct Case {
        std::string frame;
        std::string outcome;
    } cases[] = {
        // unknown types are dropped
        {wire(0x0a, 0, 1, "0102"), "nothing"},
        {wire(0xff, 0xff, 0, ""), "nothing"},
        // DATA
        {wire(0, 0, 0, "00"), "goaway PROTOCOL_ERROR"},
        {wire(0, 0x8, 1, "00"),
         "Data { stream_id: StreamId(1), flags: (0x8: PADDED), pad_len: 0 }"},
        {wire(0, 0x8, 1, "01"), "goaway PROTOCOL_ERROR"},
        {wire(0, 0x8, 1, ""), "goaway PROTOCOL_ERROR"},
        {wire(0, 0xff, 1, "0261620000"),
         "Data { stream_id: StreamId(1), flags: (0x9: END_STREAM | PADDED), pad_len: 2 }"},
        // HEADERS
        {wire(1, 0x4, 0, "82"), "goaway PROTOCOL_ERROR"},
        {wire(1, 0xc, 1, ""), "goaway PROTOCOL_ERROR"},           // padded, no pad length
        {wire(1, 0x24, 1, "00000001"), "goaway PROTOCOL_ERROR"},  // priority fields cut
        {wire(1, 0xc, 1, "0382"), "goaway PROTOCOL_ERROR"},       // too much padding
        {wire(1, 0xc, 1, "01ff"),
         "Headers { stream_id: StreamId(1), flags: (0xc: END_HEADERS | PADDED) }"},
        {wire(1, 0x24, 3, "8000000110 88"),
         "Headers { stream_id: StreamId(3), flags: (0x24: END_HEADERS | PRIORITY), stream_dep: "
         "StreamDependency { "
         "dependency_id: StreamId(1), weight: 16, is_exclusive: true } }"},
        {wire(1, 0x24, 3, "0000000310 88"),
         "reset StreamId(3) PROTOCOL_ERROR"},                // depends on itself
        {wire(1, 0x4, 1, "80"), "goaway PROTOCOL_ERROR"},    // HPACK error
        {wire(1, 0x4, 1, "4001"), "goaway PROTOCOL_ERROR"},  // cut representation at END_HEADERS
        {wire(1, 0x4, 1, "400a636f6e6e656374696f6e0161"),
         "reset StreamId(1) PROTOCOL_ERROR"},  // connection: a
        {wire(1, 0x4, 1, "0002746504677a6970"), "reset StreamId(1) PROTOCOL_ERROR"},  // te: gzip
        {wire(1, 0x4, 1, "00027465087472616966657273"),
         "reset StreamId(1) PROTOCOL_ERROR"},  // te: traifers
        {wire(1, 0x4, 1, "0002746508747261696c657273"),
         "Headers { stream_id: StreamId(1), flags: (0x4: END_HEADERS) }"},
        {wire(1, 0x4, 1, "8888"), "reset StreamId(1) PROTOCOL_ERROR"},  // repeated :status
        {wire(1, 0x4, 1, "000161016188"),
         "reset StreamId(1) PROTOCOL_ERROR"},  // pseudo after a field
        {wire(1, 0x4, 1, "000001 61"),
         "goaway PROTOCOL_ERROR"},  // empty name at the end of a block
        // PRIORITY
        {wire(2, 0, 0, "0000000110"), "goaway PROTOCOL_ERROR"},
        {wire(2, 0, 3, "00000001"), "goaway PROTOCOL_ERROR"},
        {wire(2, 0, 3, "0000000310"), "reset StreamId(3) PROTOCOL_ERROR"},
        {wire(2, 0xff, 3, "00000001ff"),
         "Priority { stream_id: StreamId(3), dependency: StreamDependency { dependency_id: "
         "StreamId(1), weight: 255, "
         "is_exclusive: false } }"},
        // RST_STREAM
        {wire(3, 0, 1, "000008"), "goaway PROTOCOL_ERROR"},
        {wire(3, 0, 0, "0000000e"), "Reset { stream_id: StreamId(0), error_code: Reason(0xe) }"},
        // SETTINGS
        {wire(4, 0, 1, ""), "goaway PROTOCOL_ERROR"},
        {wire(4, 0x1, 0, "000400000001"), "goaway PROTOCOL_ERROR"},
        {wire(4, 0xff, 0, ""), "Settings { flags: (0x1: ACK) }"},
        {wire(4, 0, 0, "00040000000100"), "goaway PROTOCOL_ERROR"},
        {wire(4, 0, 0, "000500003fff"), "goaway PROTOCOL_ERROR"},
        {wire(4, 0, 0, "000501000000"), "goaway PROTOCOL_ERROR"},
        {wire(4, 0, 0, "000500004000 000500ffffff"),
         "Settings { flags: (0x0), max_frame_size: 16777215 }"},
        {wire(4, 0, 0, "000480000000"), "goaway PROTOCOL_ERROR"},
        {wire(4, 0, 0, "00047fffffff"),
         "Settings { flags: (0x0), initial_window_size: 2147483647 }"},
        {wire(4, 0, 0, "000200000002"), "goaway PROTOCOL_ERROR"},
        {wire(4, 0, 0, "000800000002"), "goaway PROTOCOL_ERROR"},
        {wire(4, 0, 0, "0007ffffffff 0010ffffffff 000000000001"), "Settings { flags: (0x0) }"},
        {wire(4, 0, 0,
              "000100000000 000200000000 000300000064 000400010000 000600004000 000800000001"),
         "Settings { flags: (0x0), header_table_size: 0, enable_push: 0, max_concurrent_streams: "
         "100, "
         "initial_window_size: 65536, max_header_list_size: 16384, enable_connect_protocol: 1 }"},
        // PING
        {wire(6, 0, 1, "0102030405060708"), "goaway PROTOCOL_ERROR"},
        {wire(6, 0, 0, "010203040506070809"), "goaway PROTOCOL_ERROR"},
        {wire(6, 0x1, 0, "0102030405060708"),
         "Ping { ack: true, payload: [1, 2, 3, 4, 5, 6, 7, 8] }"},
        // GOAWAY
        {wire(7, 0, 0, "00000001000000"), "goaway PROTOCOL_ERROR"},
        {wire(7, 0, 5, "8000000300000000"),
         "GoAway { error_code: NO_ERROR, last_stream_id: StreamId(3) }"},
        {wire(7, 0, 0, "000000010000000b6869"),
         "GoAway { error_code: ENHANCE_YOUR_CALM, last_stream_id: StreamId(1), debug_data: b\"hi\" "
         "}"},
        // WINDOW_UPDATE
        {wire(8, 0, 0, "80000000"), "goaway PROTOCOL_ERROR"},
        {wire(8, 0, 5, "00000000"), "goaway PROTOCOL_ERROR"},
        {wire(8, 0, 0, "80000001"), "WindowUpdate { stream_id: StreamId(0), size_increment: 1 }"},
        {wire(8, 0, 0, "000001"), "goaway PROTOCOL_ERROR"},
        // PUSH_PROMISE
        {wire(5, 0x4, 0, "0000000282"), "goaway PROTOCOL_ERROR"},
        {wire(5, 0x4, 1, "00000002"), "goaway PROTOCOL_ERROR"},
        {wire(5, 0xc, 1, "0100000002"), "goaway PROTOCOL_ERROR"},
        {wire(5, 0xc, 1, "05000000028200"), "goaway PROTOCOL_ERROR"},
        {wire(5, 0x4, 1, "8000000282"),
         "PushPromise { stream_id: StreamId(1), promised_id: StreamId(2), flags: (0x4: "
         "END_HEADERS) }"},
        // CONTINUATION with nothing pending
        {wire(9, 0x4, 1, "82"), "goaway PROTOCOL_ERROR"},
    };
    for (const auto& c : cases) {
        Reader r;
        EXPECT_EQ(r.decode(c.frame), c.outcome) << testing::hex(c.frame);
        EXPECT_FALSE(r.pending) << testing::hex(c.frame);
    }
}

TEST(DecodeFrame, PayloadsAreSlicedNotCopied) {
    Reader r;
    Bytes frame = Bytes::copy_from(wire(0, 0x8, 1, "02616263ffff"));
    auto res = decode_frame(r.decoder, 16384, 5, r.pending, frame);
    const Data& data = std::get<Data>(std::get<Frame>(res));
    EXPECT_EQ(data.data.view(), "abc");
    EXPECT_EQ(data.data.data(), frame.data() + 10);
}

TEST(DecodeFrame, DecodedHeaderBlock) {
    Reader r;
    auto res = decode_frame(
        r.decoder, 16384, 5, r.pending,
        Bytes::copy_from(wire(1, 0x5, 1, "88 5f09746578742f68746d6c 0001610162 0001610163")));
    const Headers& h = std::get<Headers>(std::get<Frame>(res));
    EXPECT_EQ(h.header_block.pseudo.status, 200);
    EXPECT_EQ(h.header_block.fields.get("content-type")->view(), "text/html");
    EXPECT_EQ(h.header_block.fields.get_all("a").size(), 2u);
    EXPECT_EQ(h.header_block.field_size, (12 + 9 + 32) + 2 * (1 + 1 + 32u));
    EXPECT_TRUE(h.is_end_stream());
}

TEST(DecodeFrame, ContinuationLimit) {
    {
        Reader r;
        EXPECT_EQ(r.decode(wire(1, 0, 1, "82")), "nothing");
        for (int i = 0; i < 5; ++i) EXPECT_EQ(r.decode(wire(9, 0, 1, "")), "nothing");
        EXPECT_EQ(r.decode(wire(9, 0x4, 1, "")),
                  "Headers { stream_id: StreamId(1), flags: (0x4: END_HEADERS) }");
    }
    {
        Reader r;
        EXPECT_EQ(r.decode(wire(1, 0, 1, "82")), "nothing");
        for (int i = 0; i < 5; ++i) EXPECT_EQ(r.decode(wire(9, 0, 1, "")), "nothing");
        EXPECT_EQ(r.decode(wire(9, 0, 1, "")), "goaway ENHANCE_YOUR_CALM too_many_continuations");
        EXPECT_FALSE(r.pending);
    }
    EXPECT_EQ(continuation_limit(16384, 16384), 5u);
    EXPECT_EQ(continuation_limit(16777216, 16384), 1280u);
    EXPECT_EQ(continuation_limit(0, 16384), 5u);
    EXPECT_EQ(continuation_limit(SIZE_MAX, 16384), SIZE_MAX / 16384 + SIZE_MAX / 16384 / 4);
}

TEST(DecodeFrame, ContinuationOrderErrors) {
    Reader r;
    EXPECT_EQ(r.decode(wire(1, 0, 3, "82")), "nothing");
    EXPECT_EQ(r.decode(wire(0, 0, 3, "")), "goaway PROTOCOL_ERROR");  // another kind while pending
    EXPECT_TRUE(r.pending);
    EXPECT_EQ(r.decode(wire(9, 0x4, 5, "")), "goaway PROTOCOL_ERROR");  // another stream
    EXPECT_FALSE(r.pending);
}

TEST(DecodeFrame, BlockCutInsideALiteralWaitsForTheRest) {
    Reader r;
    EXPECT_EQ(r.decode(wire(1, 0x1, 1, "88 400161 0462")), "nothing");
    EXPECT_EQ(r.decode(wire(9, 0x4, 1, "636465")),
              "Headers { stream_id: StreamId(1), flags: (0x5: END_HEADERS | END_STREAM) }");
    EXPECT_EQ(r.decoder.table().len(), 1u);
}

TEST(DecodeFrame, LiteralSpreadOverManyContinuationFrames) {
    Reader r;
    r.max_continuation_frames = 100;
    EXPECT_EQ(r.decode(wire(1, 0, 1, "88 400161 40")), "nothing");  // a 64-byte value follows
    std::string value;
    for (int i = 0; i < 64; ++i) {
        char c = static_cast<char>('a' + i % 26);
        value += c;
        EXPECT_EQ(r.decode(wire(9, 0, 1, testing::hex(std::string(1, c)))), "nothing");
    }
    auto res =
        decode_frame(r.decoder, 16384, 100, r.pending, Bytes::copy_from(wire(9, 0x4, 1, "be")));
    const Headers& h = std::get<Headers>(std::get<Frame>(res));
    EXPECT_EQ(h.header_block.fields.get("a")->view(), value);
    EXPECT_EQ(h.header_block.fields.get_all("a").size(), 2u);
}

TEST(DecodeFrame, HeaderListWayTooLargeInEitherFrame) {
    // Fields of 1 + 6 + 32 = 39 bytes against a limit of 20: 3 of them pass 80.
    const std::string field = "000161 06616263646566 ";
    {
        Reader r;
        r.max_header_list_size = 20;
        EXPECT_EQ(r.decode(wire(1, 0x4, 1, field + field + field)),
                  "goaway ENHANCE_YOUR_CALM header_list_way_too_large");
    }
    {
        Reader r;
        r.max_header_list_size = 20;
        EXPECT_EQ(r.decode(wire(1, 0, 1, field + field)), "nothing");
        EXPECT_EQ(r.decode(wire(9, 0x4, 1, field + field + field)),
                  "goaway ENHANCE_YOUR_CALM header_list_way_too_large");
    }
}

TEST(DecodeFrame, OverSizeBlockRefusesMoreContinuationData) {
    Reader r;
    r.max_header_list_size = 60;
    // a: 30 bytes (63 > 60: over size), then a literal cut after its name length.
    std::string first = "000161 1e" + std::string(60, '7') + " 4001";
    EXPECT_EQ(r.decode(wire(1, 0, 1, first)), "nothing");
    ASSERT_TRUE(r.pending);
    EXPECT_TRUE(std::get<Headers>(r.pending->frame).header_block.is_over_size);
    EXPECT_EQ(r.decode(wire(9, 0, 1, std::string(100, '6'))), "goaway COMPRESSION_ERROR");
}

TEST(DecodeFrame, MalformedFieldBeforeContinuationKeepsTheConnection) {
    // connection: a, then an indexed literal in the CONTINUATION: the stream
    // is reset once the block is complete, and the table took the literal.
    Reader r;
    EXPECT_EQ(r.decode(wire(1, 0, 1, "88 000a636f6e6e656374696f6e0161")), "nothing");
    EXPECT_TRUE(r.pending);
    EXPECT_EQ(r.decode(wire(9, 0, 1, "400178 0179")), "nothing");
    EXPECT_EQ(r.decode(wire(9, 0x4, 1, "")), "reset StreamId(1) PROTOCOL_ERROR");
    EXPECT_FALSE(r.pending);
    EXPECT_EQ(r.decoder.table().len(), 1u);
    // The next block on the connection decodes against the same table.
    EXPECT_EQ(r.decode(wire(1, 0x4, 3, "88 be")),
              "Headers { stream_id: StreamId(3), flags: (0x4: END_HEADERS) }");
}

TEST(DecodeFrame, EmptyNameBeforeContinuationIsAMalformedField) {
    Reader r;
    EXPECT_EQ(r.decode(wire(1, 0, 1, "88 000001 61 400178 0179")), "nothing");
    EXPECT_EQ(r.decoder.table().len(), 1u);  // decoding went on after the empty name
    EXPECT_EQ(r.decode(wire(9, 0x4, 1, "be")), "reset StreamId(1) PROTOCOL_ERROR");
}

TEST(DecodeFrame, SelfDependentHeadersAreStillDecoded) {
    Reader r;
    EXPECT_EQ(r.decode(wire(1, 0x24, 3, "0000000310 400178 0179")),
              "reset StreamId(3) PROTOCOL_ERROR");
    EXPECT_EQ(r.decoder.table().len(), 1u);
    Reader split;
    EXPECT_EQ(split.decode(wire(1, 0x20, 3, "0000000310 400178")), "nothing");
    EXPECT_EQ(split.decode(wire(9, 0x4, 3, "0179")), "reset StreamId(3) PROTOCOL_ERROR");
    EXPECT_EQ(split.decoder.table().len(), 1u);
}

TEST(DecodeFrame, PushPromiseAcrossContinuation) {
    Reader r;
    EXPECT_EQ(r.decode(wire(5, 0, 1, "00000002 82")), "nothing");
    EXPECT_EQ(r.decode(wire(9, 0x4, 1, "84")),
              "PushPromise { stream_id: StreamId(1), promised_id: StreamId(2), flags: (0x4: "
              "END_HEADERS) }");
}

// The reader over bytes that arrive in pieces.
TEST(FramedRead, FramesSplitAtEveryByte) {
    std::string stream = wire(4, 0, 0, "000300000064") + wire(1, 0x5, 1, "88") +
                         wire(0xa, 0, 1, "00") + wire(0, 0x1, 1, "6869") +
                         wire(6, 0, 0, "0000000000000000");
    for (size_t cut = 0; cut <= stream.size(); ++cut) {
        FramedRead reader;
        std::vector<std::string> seen;
        auto drain = [&] {
            for (;;) {
                auto r = reader.next();
                if (auto* f = std::get_if<Frame>(&r)) {
                    seen.push_back(debug_string(*f));
                    continue;
                }
                EXPECT_TRUE(std::holds_alternative<ReadPending>(r) ||
                            std::holds_alternative<ReadEnd>(r));
                return;
            }
        };
        reader.feed(std::span(reinterpret_cast<const uint8_t*>(stream.data()), cut));
        drain();
        reader.feed(
            std::span(reinterpret_cast<const uint8_t*>(stream.data()) + cut, stream.size() - cut));
        reader.set_eof();
        drain();
        ASSERT_EQ(seen.size(), 4u) << cut;
        EXPECT_EQ(seen[2], "Data { stream_id: StreamId(1), flags: (0x1: END_STREAM) }");
        EXPECT_FALSE(reader.has_partial_frame());
    }
}

TEST(FramedRead, OversizedFrameEndsTheConnectionBeforeItsPayload) {
    FramedRead reader;
    std::string head;
    encode_frame_head(head, 16385, FrameKind::Data, 0, StreamId(1));
    reader.feed(std::span(reinterpret_cast<const uint8_t*>(head.data()), head.size()));
    auto r = reader.next();
    ASSERT_TRUE(std::holds_alternative<ProtoError>(r));
    EXPECT_EQ(std::get<ProtoError>(r).reason, Reason::FRAME_SIZE_ERROR);
    EXPECT_TRUE(std::get<ProtoError>(r).is_go_away());

    FramedRead larger;
    larger.set_max_frame_size(16385);
    larger.feed(std::span(reinterpret_cast<const uint8_t*>(head.data()), head.size()));
    EXPECT_TRUE(std::holds_alternative<ReadPending>(larger.next()));
}

TEST(FramedRead, SettingsRecomputeTheContinuationLimit) {
    FramedRead reader;
    EXPECT_EQ(reader.max_continuation_frames(), 1280u);
    reader.set_max_header_list_size(16384);
    EXPECT_EQ(reader.max_continuation_frames(), 5u);
    reader.set_max_header_list_size(1 << 20);
    reader.set_max_frame_size(1 << 15);
    EXPECT_EQ(reader.max_continuation_frames(), 40u);
}

}  // namespace
}  // namespace corvane::h2
