/*
 * Exercises FramedWrite against a scripted FakeTransport. It checks exact wire bytes for
 * fixed-size frames, the inline-versus-chained split of DATA payloads, the cutting of header
 * blocks into CONTINUATION frames, resumption after Pending, zero-length and failed writes, the
 * poll-free output()/consume() path, shutdown, and deadline boundaries. Frames on the wire are
 * checked either as hex or through frames_of(), which reads back each 9-byte frame head. The
 * deadline tests use a fixture whose clock returns a fixed value, so expiry depends only on what
 * each test sets.
 */
#include "codec/framed_write.hpp"

#include <gtest/gtest.h>

#include "codec/framed_read.hpp"
#include "testing/fake_transport.hpp"
#include "testing/hex.hpp"

namespace corvane::h2 {
namespace {

using testing::FakeTransport;
using testing::hex;

// Flushes into a fresh FakeTransport and expects Ready, so the result is every byte the writer
// held, in hex.
std::string written_hex(FramedWrite& w) {
    FakeTransport t;
    EXPECT_TRUE(w.flush(t).is_ready());
    return hex(t.written);
}

TEST(FramedWrite, FixedSizeFramesAndSettings) {
    struct Case {
        Frame frame;
        std::string_view wire;
    };
    Settings frame_size;
    frame_size.max_frame_size = 16384;
    // Settings go out in identifier order, not assignment order: the 42-byte (0x2a) payload is
    // seven 6-byte entries, ids 1 to 6 then 8. For example, 0001 00001000 is the header table size
    // of 4096, although it was assigned second.
    Settings all;
    all.enable_connect_protocol = 1;
    all.header_table_size = 4096;
    all.max_header_list_size = 16384;
    all.enable_push = 0;
    all.initial_window_size = 2097152;
    all.max_concurrent_streams = 100;
    all.max_frame_size = 16384;
    // An unknown reason code (0xff) is written as given, and its debug data "hi" follows, making
    // the GOAWAY length 10 = 4 + 4 + 2.
    Case cases[] = {
        {frame_size, "000006040000000000 000500004000"},
        {Settings::ack(), "000000040100000000"},
        {all,
         "00002a040000000000 000100001000 000200000000 000300000064 000400200000 000500004000 "
         "000600004000 "
         "000800000001"},
        {Ping{true, {1, 2, 3, 4, 5, 6, 7, 8}}, "000008060100000000 0102030405060708"},
        {GoAway{StreamId(5), Reason::ENHANCE_YOUR_CALM, {}},
         "000008070000000000 00000005 0000000b"},
        {GoAway{StreamId(1), Reason(0xff), Bytes::copy_from("hi")},
         "00000a070000000000 00000001 000000ff 6869"},
        {WindowUpdate{StreamId(3), 65535}, "000004080000000003 0000ffff"},
        {Reset::make(StreamId(7), Reason::CANCEL), "000004030000000007 00000008"},
        {Data::make(StreamId(1), {}, true), "000000000100000001"},
        {Data::make(StreamId(1), Bytes::copy_from("abc")), "000003000000000001 616263"},
    };
    for (auto& c : cases) {
        FramedWrite w(true);
        // Taken before the frame is moved into the writer, to label a mismatch.
        std::string form = debug_string(c.frame);
        EXPECT_FALSE(w.buffer(std::move(c.frame)));
        // The table's hex goes through unhex and back, so both sides are compared in the same hex
        // form.
        EXPECT_EQ(written_hex(w), hex(testing::unhex(c.wire))) << form;
    }
}

// With vectored writes the inline limit falls between 255 and 256 bytes. A 255-byte payload is
// copied and its frame is spent at once; a 256-byte payload is chained and blocks new frames until
// it is flushed.
TEST(FramedWrite, DataInlineLimitAndChaining) {
    {
        FramedWrite w(true);
        EXPECT_FALSE(w.buffer(Data::make(StreamId(1), Bytes::copy_from(std::string(255, 'x')))));
        EXPECT_TRUE(w.take_spent_data_frame());  // copied: spent at once
        EXPECT_TRUE(w.has_capacity());
    }
    {
        FramedWrite w(true);
        EXPECT_FALSE(w.buffer(Data::make(StreamId(1), Bytes::copy_from(std::string(256, 'x')))));
        EXPECT_FALSE(w.take_spent_data_frame());
        EXPECT_EQ(w.unwritten(), 256u);  // 9 head bytes and 247 payload bytes
        EXPECT_EQ(w.output()[1].size(), 9u);
        EXPECT_FALSE(w.has_capacity());  // a tail is pending, whatever the room
        FakeTransport t;
        EXPECT_TRUE(w.flush(t).is_ready());
        // The 9-byte head plus the whole 256-byte payload, 265 bytes.
        EXPECT_EQ(t.written.size(), 9u + 256);
        EXPECT_EQ(t.writes, 1u);  // head and payload in one vectored write
        auto spent = w.take_spent_data_frame();
        ASSERT_TRUE(spent);
        // The frame handed back once its payload has gone out whole carries no payload bytes any
        // more.
        EXPECT_TRUE(spent->data.empty());
        EXPECT_TRUE(w.has_capacity());
    }
    // Without efficient vectored writes the limit rises to 1024, and the headroom is that limit
    // plus a 9-byte frame head: 1033.
    FramedWrite tls(false);
    EXPECT_EQ(tls.inline_payload_limit(), 1024u);
    EXPECT_EQ(tls.accept_headroom(), 1033u);
}

TEST(FramedWrite, PayloadTooBig) {
    FramedWrite w(true);
    // 16384 is exactly the default max frame size, so this payload is accepted; the flush then
    // empties the buffer, so the later unwritten() check sees only the rejected frame.
    EXPECT_FALSE(w.buffer(Data::make(StreamId(1), Bytes::copy_from(std::string(16384, 'x')))));
    FakeTransport t;
    w.flush(t);
    // One byte over the limit: the error comes back, the writer holds nothing new, and it still
    // takes frames.
    EXPECT_EQ(w.buffer(Data::make(StreamId(1), Bytes::copy_from(std::string(16385, 'x')))),
              UserError::PayloadTooBig);
    EXPECT_EQ(w.unwritten(), 0u);
    EXPECT_TRUE(w.has_capacity());
    EXPECT_EQ(user_error_text(UserError::PayloadTooBig), "payload too big");
}

// A response block of n fields, each with a distinct name and a 40-byte value, so its encoded size
// grows with n.
HeaderBlock block_of_fields(size_t n) {
    HeaderBlock b;
    b.pseudo = Pseudo::response(200);
    for (size_t i = 0; i < n; ++i)
        b.fields.append("x-field-" + std::to_string(i), std::string(40, 'v'));
    return b;
}

// The frames of `wire` as (type, flags, length) in order.
std::vector<std::tuple<int, int, size_t>> frames_of(const std::string& wire) {
    std::vector<std::tuple<int, int, size_t>> out;
    // Stops when fewer than 9 bytes remain. The length is the 24-bit big-endian prefix of the
    // head, and the type and flags are the next two bytes.
    for (size_t i = 0; i + 9 <= wire.size();) {
        auto* p = reinterpret_cast<const uint8_t*>(wire.data()) + i;
        size_t len = (size_t{p[0]} << 16) | (size_t{p[1]} << 8) | p[2];
        out.emplace_back(p[3], p[4], len);
        i += 9 + len;
    }
    return out;
}

TEST(FramedWrite, HeaderBlocksAreCutIntoContinuationFrames) {
    // A fresh encoder yields the same block bytes as the writer's own fresh encoder, so `size` is
    // the encoded length the writer will frame.
    hpack::Encoder probe;
    const size_t size = probe.encode(block_of_fields(20)).size();
    using F = std::vector<std::tuple<int, int, size_t>>;
    {
        FramedWrite w(true);  // exactly the frame size: one frame
        w.set_peer_max_frame_size(static_cast<uint32_t>(size));
        w.buffer(Headers::make(StreamId(1), Pseudo::response(200), block_of_fields(20).fields));
        EXPECT_TRUE(w.has_capacity());
        FakeTransport t;
        w.flush(t);
        // Type 1 (HEADERS) with END_HEADERS (0x4), carrying the whole block.
        EXPECT_EQ(frames_of(t.written), (F{{1, 0x4, size}}));
    }
    {
        FramedWrite w(true);  // one byte less: HEADERS without END_HEADERS, CONTINUATION of 1
        w.set_peer_max_frame_size(static_cast<uint32_t>(size - 1));
        Headers h = Headers::make(StreamId(1), Pseudo::response(200), block_of_fields(20).fields);
        h.set_end_stream();
        w.buffer(std::move(h));
        EXPECT_FALSE(w.has_capacity());
        EXPECT_TRUE(w.has_pending_continuation());
        FakeTransport t;
        w.flush(t);
        // END_STREAM (0x1) stays on the HEADERS frame, while END_HEADERS moves to the single
        // CONTINUATION (type 9) that carries the last byte.
        EXPECT_EQ(frames_of(t.written), (F{{1, 0x1, size - 1}, {9, 0x4, 1}}));
        EXPECT_TRUE(w.has_capacity());
    }
}

TEST(FramedWrite, ContinuationFramesLeaveInOrderAndDecode) {
    hpack::Encoder probe;
    const size_t size = probe.encode(block_of_fields(20)).size();
    FramedWrite w(true);
    // A ceiling third of the block, so exactly three frames: a 901-byte block would give a frame
    // size of 301 and frames of 301, 301 and 299 bytes.
    w.set_peer_max_frame_size(static_cast<uint32_t>((size + 2) / 3));
    w.buffer(Headers::make(StreamId(3), Pseudo::response(200), block_of_fields(20).fields));
    FakeTransport t;
    // Seven bytes per write splits frame heads across writes, so the CONTINUATION framing must
    // survive partial writes.
    t.max_per_write = 7;
    EXPECT_TRUE(w.flush(t).is_ready());
    auto frames = frames_of(t.written);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(std::get<1>(frames[0]), 0);
    EXPECT_EQ(std::get<0>(frames[1]), 9);
    EXPECT_EQ(std::get<1>(frames[1]), 0);
    EXPECT_EQ(std::get<1>(frames[2]), 0x4);
    EXPECT_EQ(w.bytes_written(), t.written.size());

    // Reading the bytes back shows that the fragments reassemble into one 20-field block.
    FramedRead reader;
    reader.feed(std::span(reinterpret_cast<const uint8_t*>(t.written.data()), t.written.size()));
    auto r = reader.next();
    ASSERT_TRUE(std::holds_alternative<Frame>(r));
    const Headers& h = std::get<Headers>(std::get<Frame>(r));
    EXPECT_EQ(h.header_block.fields.size(), 20u);
    EXPECT_EQ(h.header_block.pseudo.status, 200);
}

// Each case runs a Pending write, then a zero-length write, then a full flush. The expected bytes
// show that neither early return lost or repeated a byte, and the alphabet-cycling payload makes
// any shifted position visible.
TEST(FramedWrite, FlushOverPartialPendingAndZeroWrites) {
    struct Case {
        bool vectored;
        size_t per_write;
    } cases[] = {{true, 1},    {false, 1},       {true, 100},
                 {false, 100}, {true, SIZE_MAX}, {false, SIZE_MAX}};
    for (const auto& c : cases) {
        FramedWrite w(c.vectored);
        std::string payload(3000, 'p');
        for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<char>('a' + i % 26);
        w.buffer(WindowUpdate{StreamId(0), 5});
        w.buffer(Data::make(StreamId(1), Bytes::copy_from(payload), true));
        std::string expected =
            testing::unhex("000004080000000000 00000005 000bb8000100000001") + payload;

        FakeTransport t;
        t.vectored = c.vectored;
        t.max_per_write = c.per_write;
        t.script = {FakeTransport::Next::Pending, FakeTransport::Next::Zero};
        EXPECT_TRUE(w.flush(t).is_pending());
        IoPoll zero = w.flush(t);
        ASSERT_TRUE(zero.is_failed());
        EXPECT_EQ(zero.error.kind, IoErrorKind::WriteZero);
        EXPECT_EQ(zero.error.text(), "write zero");
        EXPECT_TRUE(w.flush(t).is_ready());  // retried from the same position
        EXPECT_EQ(t.written, expected) << c.vectored << " " << c.per_write;
        EXPECT_EQ(w.bytes_written(), expected.size());
        // The transport is flushed only by the call whose writes all completed.
        EXPECT_EQ(t.flushes, 1u);
        // A non-vectored transport is offered at most one slice per write.
        EXPECT_LE(t.max_slices_seen, c.vectored ? 2u : 1u);
        EXPECT_TRUE(w.take_spent_data_frame());
    }
}

TEST(FramedWrite, EmptyFlushOnlyFlushesTheTransport) {
    FramedWrite w(true);
    FakeTransport t;
    EXPECT_TRUE(w.flush(t).is_ready());
    EXPECT_EQ(t.writes, 0u);
    EXPECT_EQ(t.flushes, 1u);
}

TEST(FramedWrite, WriteErrorsComeBackUnchanged) {
    FramedWrite w(true);
    w.buffer(Reset::make(StreamId(1), Reason::CANCEL));
    FakeTransport t;
    t.script = {FakeTransport::Next::Fail};
    IoPoll r = w.flush(t);
    ASSERT_TRUE(r.is_failed());
    EXPECT_EQ(r.error.kind, IoErrorKind::ConnectionReset);
    // A 9-byte head plus a 4-byte code: the failed write took nothing from the buffer.
    EXPECT_EQ(w.unwritten(), 13u);
}

TEST(FramedWrite, PollWritableFlushesAFullBuffer) {
    FramedWrite w(true);
    // 200-byte payloads are below the inline limit, so they are copied in until the room left
    // falls below the headroom.
    while (w.has_capacity())
        w.buffer(Data::make(StreamId(1), Bytes::copy_from(std::string(200, 'x'))));
    FakeTransport t;
    t.script = {FakeTransport::Next::Pending};
    // The scripted Pending makes the first flush return Pending; the second flush completes and
    // frees the buffer.
    EXPECT_TRUE(w.poll_writable(t).is_pending());
    EXPECT_TRUE(w.poll_writable(t).is_ready());
    EXPECT_TRUE(w.has_capacity());
}

TEST(FramedWrite, SansIoOutputAndConsume) {
    // Non-vectored, so the limit is 1024 and the 2000-byte payload is chained behind its head.
    FramedWrite w(false);
    w.buffer(Data::make(StreamId(1), Bytes::copy_from(std::string(2000, 'z'))));
    std::string out;
    for (;;) {
        auto slices = w.output();
        // Takes the buffer slice while it has bytes, then the payload slice; both slices empty
        // ends the loop.
        ByteSlice s = slices[0].empty() ? slices[1] : slices[0];
        if (s.empty()) break;
        size_t n = std::min<size_t>(s.size(), 333);
        out.append(reinterpret_cast<const char*>(s.data()), n);
        w.consume(n);
    }
    // 9 head bytes plus the 2000-byte payload.
    EXPECT_EQ(out.size(), 2009u);
    EXPECT_TRUE(w.has_capacity());
    EXPECT_TRUE(w.take_spent_data_frame());
}

TEST(FramedWrite, ShutdownFlushesOnceThenShutsTheWriteSide) {
    FramedWrite w(true);
    w.buffer(GoAway{StreamId(0), Reason::NO_ERROR, {}});
    FakeTransport t;
    t.shutdown_pending_once = true;
    EXPECT_TRUE(w.shutdown(t).is_pending());
    EXPECT_TRUE(w.shutdown(t).is_ready());
    // GOAWAY with no debug data: a 9-byte head, a 4-byte last stream id and a 4-byte code.
    EXPECT_EQ(t.written.size(), 17u);
    EXPECT_EQ(t.flushes, 1u);
    // Shutdown is asked twice, but the completed flush is not repeated.
    EXPECT_EQ(t.shutdowns, 2u);
}

// Deadline boundaries belong to the server role; the writer still keeps them.
struct DeadlineFixture {
    FramedWrite w{true};
    // The clock never moves on its own; the tests expect an expiry equal to `now` to count as
    // expired.
    std::chrono::steady_clock::time_point now{};
    std::shared_ptr<ResponseDeadline> deadline = std::make_shared<ResponseDeadline>();
    int woken = 0;

    DeadlineFixture() {
        w.set_clock([this] { return now; });
        deadline->waiter = [this] { ++woken; };
    }
    // Buffers a terminal DATA frame of `n` bytes with its boundary.
    void terminal_data(size_t n) {
        // The frame's first byte as an offset in the whole output: bytes already written plus
        // bytes still buffered ahead of it.
        uint64_t start = w.bytes_written() + w.unwritten();
        w.buffer(Data::make(StreamId(1), Bytes::copy_from(std::string(n, 'd')), true));
        // The boundary ends after the 9-byte head and the n payload bytes.
        w.deadline_boundaries().push_back(DeadlineBoundary{start, true, start + 9 + n, deadline});
        deadline->raise(DeadlineStage::Attached);
    }
};

TEST(FramedWrite, DeadlineExpiredBeforeTheTerminalWriteEnds) {
    DeadlineFixture f;
    f.terminal_data(10);
    // Expiry is set at the current clock value and the write has started, so the flush fails
    // before writing anything.
    f.deadline->expiry = f.now;
    f.deadline->raise(DeadlineStage::WriteStarted);
    FakeTransport t;
    IoPoll r = f.w.flush(t);
    ASSERT_TRUE(r.is_failed());
    EXPECT_EQ(r.error.kind, IoErrorKind::TimedOut);
    EXPECT_EQ(r.error.text(), "response send deadline expired during terminal write");
    EXPECT_EQ(t.writes, 0u);

    // At WriteFinished the boundary no longer holds the flush back, so it completes.
    f.deadline->raise(DeadlineStage::WriteFinished);  // past the terminal write: ignored
    EXPECT_TRUE(f.w.flush(t).is_ready());
}

TEST(FramedWrite, BoundarySettlesOnlyAtItsLastByte) {
    DeadlineFixture f;
    f.w.buffer(Ping{});
    // The Ping is 17 bytes and the DATA frame 19, so the boundary spans offsets 17 to 36.
    f.terminal_data(10);  // bytes 17 to 36
    FakeTransport t;
    t.max_per_write = 18;
    t.script = {};
    f.w.consume(0);
    auto slices = f.w.output();
    ASSERT_EQ(slices[0].size(), 36u);
    // The 17 Ping bytes plus the first DATA byte: the terminal write has started.
    f.w.consume(18);  // one byte of the frame
    EXPECT_EQ(f.deadline->current(), DeadlineStage::WriteStarted);
    // Offset 35, one before the boundary's end at 36.
    f.w.consume(17);  // one byte short
    EXPECT_EQ(f.deadline->current(), DeadlineStage::WriteStarted);
    EXPECT_EQ(f.w.deadline_boundaries().size(), 1u);
    // The last byte: the stage becomes WriteFinished, the waiter runs once, and the boundary is
    // dropped.
    f.w.consume(1);
    EXPECT_EQ(f.deadline->current(), DeadlineStage::WriteFinished);
    EXPECT_EQ(f.woken, 1);
    EXPECT_TRUE(f.w.deadline_boundaries().empty());

    DeadlineFixture empty;  // nothing to write: no deadline is looked at
    empty.w.deadline_boundaries().push_back(DeadlineBoundary{0, true, 1, empty.deadline});
    empty.deadline->expiry = empty.now;
    EXPECT_TRUE(empty.w.flush(t).is_ready());
}

TEST(FramedWrite, HeadersBoundaryEndIsSetAfterTheLastContinuation) {
    DeadlineFixture f;
    hpack::Encoder probe;
    const size_t size = probe.encode(block_of_fields(20)).size();
    // Ten bytes below the block size gives a HEADERS frame of size - 10 and a CONTINUATION of 10,
    // so 9 + size + 9 bytes in all.
    f.w.set_peer_max_frame_size(static_cast<uint32_t>(size - 10));
    Headers h = Headers::make(StreamId(1), Pseudo::response(200), block_of_fields(20).fields);
    h.set_end_stream();
    f.w.buffer(std::move(h));
    // Pushed with no end yet, after the block is buffered; the test expects it to settle by the
    // time the whole block, CONTINUATION included, has gone out.
    f.w.deadline_boundaries().push_back(DeadlineBoundary{0, false, 0, f.deadline});
    FakeTransport t;
    EXPECT_TRUE(f.w.flush(t).is_ready());
    EXPECT_EQ(f.w.bytes_written(), 9 + size + 9);
    EXPECT_EQ(f.woken, 1);
    EXPECT_EQ(f.deadline->current(), DeadlineStage::WriteFinished);
}

}  // namespace
}  // namespace corvane::h2
