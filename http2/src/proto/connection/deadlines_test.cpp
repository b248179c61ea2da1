// Response send deadlines through the connection: registered with the
// test-only hook on a request stream, swept at every poll.
#include <gtest/gtest.h>

#include "proto/testing/peer.hpp"

namespace corvane::h2::testing {
namespace {

using namespace std::chrono_literals;

std::shared_ptr<ResponseDeadline> deadline_at(std::optional<Instant> at) {
    auto d = std::make_shared<ResponseDeadline>();
    d->expiry = at;
    return d;
}

Bytes body(size_t n) { return Bytes(std::vector<uint8_t>(n, 'x')); }

TEST(ResponseDeadlines, EmptyListAndTheTimerForTheEarliest) {
    Harness h;
    h.establish();
    EXPECT_FALSE(h.streams().sweep_response_send_deadlines(&h.conn_waiter));
    EXPECT_FALSE(h.streams().deadline_timer());
    const int wakes = h.conn_waiter.wakes;
    h.streams().wake_conn_task();  // the sweep stored the connection task
    EXPECT_EQ(h.conn_waiter.wakes, wakes + 1);

    auto a = h.request(false, "POST");
    auto b = h.request(false, "POST");
    auto late = deadline_at(h.now + 1005ms), early = deadline_at(h.now + 1000ms);
    h.streams().register_response_deadline(a.body.key(), late);
    h.streams().register_response_deadline(b.body.key(), early);
    h.poll();
    EXPECT_EQ(h.streams().deadline_timer(), h.now + 1000ms);
    // The earlier one's response was written: retired, the timer moves on.
    early->raise(DeadlineStage::WriteFinished);
    h.poll();
    EXPECT_EQ(h.streams().response_deadline_count(), 1u);
    EXPECT_EQ(h.streams().deadline_timer(), h.now + 1005ms);
    // The clear retires the rest when the connection goes.
    h.conn.reset();
    EXPECT_EQ(late->current(), DeadlineStage::Retired);
}

TEST(ResponseDeadlines, ExpiryCostsTheStreamWhileQueuedAndTheConnectionOnceStaged) {
    {
        Harness h;
        h.establish({{SettingKind::InitialWindowSize,
                      0}});  // no stream window: the final DATA frame stays queued
        auto r = h.request(false, "POST");
        auto d = deadline_at(h.now + 10ms);
        h.streams().register_response_deadline(r.body.key(), d);
        EXPECT_FALSE(r.body.send_data(body(10), true));
        h.poll();
        h.written();
        h.now += 10ms;
        EXPECT_TRUE(std::holds_alternative<Pending>(h.poll()));
        EXPECT_EQ(h.written(), (Lines{"RST_STREAM 1 CANCEL"}));
        EXPECT_EQ(d->current(), DeadlineStage::Retired);
        EXPECT_EQ(h.streams().response_deadline_count(), 0u);
    }
    {
        Harness h;
        h.establish();
        auto r = h.request(false, "POST");
        auto d = deadline_at(h.now + 10ms);
        h.streams().register_response_deadline(r.body.key(), d);
        EXPECT_FALSE(r.body.send_data(body(10), true));
        h.poll();
        EXPECT_EQ(d->current(), DeadlineStage::Attached);
        h.now += 10ms;
        auto end = h.poll();
        ASSERT_TRUE(std::holds_alternative<Error>(end));
        EXPECT_EQ(std::get<Error>(end).display(),
                  "response send deadline expired with codec-staged EOS");
    }
}

TEST(ResponseDeadlines, PeerResetAndDeadlinesWithoutAnInstant) {
    Harness h;
    h.establish();
    auto r = h.request(false, "POST");
    auto s = h.request(false, "POST");
    auto reset = deadline_at(h.now + 10ms), never = deadline_at(std::nullopt);
    h.streams().register_response_deadline(r.body.key(), reset);
    h.streams().register_response_deadline(s.body.key(), never);
    h.poll();
    h.written();
    h.peer(rst(1, 2));
    h.poll();
    EXPECT_EQ(reset->current(), DeadlineStage::Retired);
    h.now += 1h;
    EXPECT_TRUE(std::holds_alternative<Pending>(h.poll()));
    EXPECT_EQ(h.written(), Lines{});  // no reset of the stream the peer reset
    EXPECT_EQ(h.streams().response_deadline_count(), 1u);
    EXPECT_EQ(never->current(), DeadlineStage::Registered);
}

}  // namespace
}  // namespace corvane::h2::testing
