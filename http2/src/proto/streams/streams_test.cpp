// Shared-state rules that show through the request handles.
#include "proto/streams/streams.hpp"

#include <gtest/gtest.h>

#include "proto/testing/peer.hpp"

namespace corvane::h2::testing {
namespace {

struct StreamsTest : ::testing::Test {
    Harness h;
    void SetUp() override { h.establish(); }
    // A request whose response head arrived, with `chunks` unread DATA frames of `len` bytes.
    RequestStreams responded(size_t chunks = 0, size_t len = 10) {
        auto r = h.request();
        h.poll();
        const uint32_t id = r.response.key().stream_id.value();
        h.peer(headers(id, {{":status", "200"}}, false));
        for (size_t i = 0; i < chunks; ++i) h.peer(data(id, len, false));
        h.poll();
        h.written();
        (void)r.response.poll_response(&h.task_waiter);
        return r;
    }
};

TEST_F(StreamsTest, DroppingTheBodyRefundsUnreadShortChunksAndReturnsTheWindow) {
    auto r = responded(3);
    const uint64_t before = h.streams().counts().budget.balance;
    EXPECT_EQ(h.streams().in_flight_data(), 30u);
    {
        StreamRef body = std::move(r.response);
        body.close_recv_side();
    }
    EXPECT_EQ(h.streams().counts().budget.balance,
              std::min(before + 3 * 246, h.streams().counts().budget.cap));
    EXPECT_EQ(h.streams().in_flight_data(), 0u);
    // The body handle going does not reset the stream while the request lives.
    h.poll();
    EXPECT_EQ(h.written(), Lines{});
}

TEST_F(StreamsTest, DroppingOneOfTwoReferencesChangesOnlyCounts) {
    auto r = responded();
    const uint64_t handles = h.streams().handle_count();
    { StreamRef extra = r.response.clone(); }
    EXPECT_EQ(h.streams().handle_count(), handles);
    h.poll();
    EXPECT_EQ(h.written(), Lines{});
}

TEST_F(StreamsTest, ResetAfterEndStreamStillEndsTheBodyCleanly) {
    auto r = responded();
    h.peer(data(1, 4, true), rst(1, 0));
    h.poll();
    auto& w = h.task_waiter;
    EXPECT_FALSE(r.response.is_recv_finished());  // the chunk is unread
    auto d = r.response.poll_data(&w);
    ASSERT_TRUE(std::holds_alternative<std::optional<Bytes>>(d));
    EXPECT_TRUE(r.response.is_recv_finished());
    EXPECT_TRUE(std::holds_alternative<std::optional<Bytes>>(r.response.poll_data(&w)));
}

TEST_F(StreamsTest, PeerResetAfterTheHeadDeliversQueuedDataThenTheError) {
    auto r = responded(2);
    h.peer(rst(1, 8));
    h.poll();
    auto& w = h.task_waiter;
    EXPECT_TRUE(std::holds_alternative<std::optional<Bytes>>(r.response.poll_data(&w)));
    EXPECT_TRUE(std::holds_alternative<std::optional<Bytes>>(r.response.poll_data(&w)));
    auto e = r.response.poll_data(&w);
    ASSERT_TRUE(std::holds_alternative<Error>(e));
    EXPECT_EQ(std::get<Error>(e).debug(), "Error { kind: Reset(StreamId(1), CANCEL, Remote) }");
}

TEST_F(StreamsTest, ConnectionErrorsRecordedForLaterRequests) {
    h.streams().handle_error(library_go_away(Reason::PROTOCOL_ERROR));
    h.streams().recv_eof(false);  // keeps the error recorded first
    EXPECT_EQ(*h.streams().connection_error(), library_go_away(Reason::PROTOCOL_ERROR));
    h.streams().handle_error(io_error(IoErrorKind::ConnectionReset));
    EXPECT_EQ(*h.streams().connection_error(), io_error(IoErrorKind::ConnectionReset));
    auto r = h.send_request->poll_ready(&h.task_waiter);
    ASSERT_TRUE(std::holds_alternative<std::optional<Error>>(r));
    EXPECT_EQ(std::get<std::optional<Error>>(r)->display(), "connection reset");
}

TEST_F(StreamsTest, ScheduledCancelDropsQueuedDataAndReturnsItsCapacity) {
    auto r = h.request(false, "POST");
    h.poll();
    h.written();
    h.writer->blocked = true;
    r.body.reserve_capacity(100);
    ASSERT_FALSE(r.body.send_data(Bytes(std::vector<uint8_t>(10, 'x')), false));
    const int32_t conn_before = h.streams().conn_send_flow().available();
    { RequestStreams gone = std::move(r); }
    // What no buffered data covers goes back at once; the rest when the DATA is dropped.
    EXPECT_EQ(h.streams().conn_send_flow().available(), conn_before + 90);
    h.writer->blocked = false;
    h.poll();
    EXPECT_EQ(h.written(), (Lines{"RST_STREAM 1 CANCEL"}));
    EXPECT_EQ(h.streams().conn_send_flow().available(), conn_before + 100);
}

}  // namespace
}  // namespace corvane::h2::testing
