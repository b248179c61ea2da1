// Requests and responses end to end through the connection core.
#include <gtest/gtest.h>

#include "proto/testing/peer.hpp"

namespace corvane::h2::testing {
namespace {

template <class T>
T ready(Poll<T> p) {
    if (auto* e = std::get_if<Error>(&p)) ADD_FAILURE() << e->display();
    EXPECT_TRUE(std::holds_alternative<T>(p));
    return std::holds_alternative<T>(p) ? std::move(std::get<T>(p)) : T{};
}

template <class T>
Error failed(Poll<T> p) {
    EXPECT_TRUE(std::holds_alternative<Error>(p));
    return std::holds_alternative<Error>(p) ? std::get<Error>(p) : Error::from(UserError::Rejected);
}

TEST(Request, OddIdentifiersAndAResponseWithBodyAndTrailers) {
    Harness h;
    h.establish();
    auto a = h.request();
    auto b = h.request();
    auto c = h.request();
    EXPECT_EQ(a.response.key().stream_id, StreamId(1));
    EXPECT_EQ(c.response.key().stream_id, StreamId(5));
    h.poll();
    EXPECT_EQ(h.written(), (Lines{"HEADERS 1 es", "HEADERS 3 es", "HEADERS 5 es"}));

    CountingWaiter& w = h.task_waiter;
    EXPECT_TRUE(std::holds_alternative<Pending>(a.response.poll_response(&w)));
    h.peer(headers(1, {{":status", "103"}}, false),
           headers(1, {{":status", "200"}, {"content-length", "5"}}, false), data(1, 5, false),
           headers(1, {{"x-checksum", "1"}}, true));
    h.poll();
    EXPECT_EQ(w.wakes, 1);
    EXPECT_EQ(ready(a.response.poll_response(&w)).status, 200);
    EXPECT_EQ(ready(a.response.poll_data(&w))->size(), 5u);
    EXPECT_FALSE(ready(a.response.poll_data(&w)).has_value());  // trailers stay queued
    auto trailers = ready(a.response.poll_trailers(&w));
    ASSERT_TRUE(trailers);
    EXPECT_TRUE(trailers->contains("x-checksum"));
    EXPECT_TRUE(a.response.is_recv_finished());
}

TEST(Request, SendRequestRefusals) {
    Harness h;
    h.establish();
    Request relative = get_request();
    relative.scheme.reset();
    relative.authority.reset();
    relative.version_is_http2 = true;
    auto r = h.send_request->send_request(relative, true);
    EXPECT_EQ(std::get<Error>(r), Error::from(UserError::MissingUriSchemeAndAuthority));

    for (auto [name, value] :
         {std::pair{"connection", "close"}, {"te", "Trailers"}, {"te", "trailers, deflate"}}) {
        Request bad = get_request();
        bad.headers.append(name, value);
        auto rr = h.send_request->send_request(bad, true);
        EXPECT_EQ(std::get<Error>(rr), Error::from(UserError::MalformedHeaders))
            << name << ": " << value;
    }
    Request te = get_request();
    te.headers.append("te", "trailers");
    auto ok = h.send_request->send_request(te, true);
    ASSERT_TRUE(std::holds_alternative<RequestStreams>(ok));
    // Failed conversions still used their identifiers up.
    EXPECT_EQ(std::get<RequestStreams>(ok).body.key().stream_id, StreamId(9));
}

TEST(Request, ConcurrencyLimitOfOneQueuesTheSecondStream) {
    Harness h;
    h.establish({{SettingKind::MaxConcurrentStreams, 1}});
    CountingWaiter& w = h.task_waiter;
    auto a = h.request();
    // Waits until the connection task has opened it.
    EXPECT_TRUE(std::holds_alternative<Pending>(h.send_request->poll_ready(&w)));
    h.poll();
    EXPECT_EQ(h.written(), (Lines{"HEADERS 1 es"}));
    EXPECT_TRUE(std::holds_alternative<std::optional<Error>>(h.send_request->poll_ready(&w)));
    auto b = h.request();
    EXPECT_TRUE(std::holds_alternative<Pending>(h.send_request->poll_ready(&w)));
    auto rejected = h.send_request->send_request(get_request(), true);
    EXPECT_EQ(std::get<Error>(rejected), Error::from(UserError::Rejected));
    h.poll();
    EXPECT_EQ(h.written(), Lines{});

    h.peer(headers(1, {{":status", "204"}}, true));
    h.poll();
    EXPECT_EQ(h.written(), (Lines{"HEADERS 3 es"}));
    EXPECT_GE(w.wakes, 1);
    EXPECT_TRUE(std::holds_alternative<std::optional<Error>>(h.send_request->poll_ready(&w)));
}

// The next request's readiness and the body sender of the stream waiting to
// open each wait in their own slot: parking one never wakes the other, and
// the stream's opening wakes both.
TEST(Request, WaitersOfAQueuedStreamDoNotWakeEachOther) {
    Harness h;
    h.establish({{SettingKind::MaxConcurrentStreams, 1}});
    auto a = h.request();
    h.poll();
    EXPECT_EQ(h.written(), (Lines{"HEADERS 1 es"}));
    auto b = h.request(false, "POST");
    CountingWaiter ready_task;
    CountingWaiter body_task;
    for (int round = 0; round < 3; ++round) {
        EXPECT_TRUE(std::holds_alternative<Pending>(h.send_request->poll_ready(&ready_task)));
        EXPECT_TRUE(std::holds_alternative<Pending>(b.body.poll_capacity(&body_task)));
    }
    EXPECT_EQ(ready_task.wakes, 0);
    EXPECT_EQ(body_task.wakes, 0);

    h.peer(headers(1, {{":status", "204"}}, true));
    h.poll();
    EXPECT_EQ(h.written(), (Lines{"HEADERS 3"}));
    EXPECT_EQ(ready_task.wakes, 1);
    EXPECT_EQ(body_task.wakes, 1);
    EXPECT_TRUE(
        std::holds_alternative<std::optional<Error>>(h.send_request->poll_ready(&ready_task)));
}

TEST(Request, BodyIsCutToFrameSizeAndWindows) {
    Harness h;
    h.establish();
    auto r = h.request(false, "POST");
    r.body.reserve_capacity(40000);
    EXPECT_EQ(r.body.capacity(), 0u);  // still waiting to open
    h.poll();
    EXPECT_EQ(h.written(), (Lines{"HEADERS 1"}));
    EXPECT_EQ(r.body.capacity(), 40000u);
    EXPECT_FALSE(r.body.send_data(Bytes(std::vector<uint8_t>(40000, 'b')), true));
    h.poll();
    EXPECT_EQ(h.written(), (Lines{"DATA 1 16384", "DATA 1 16384", "DATA 1 7232 es"}));
    EXPECT_EQ(r.body.send_data(Bytes::from_static("x"), false), UserError::UnexpectedFrameType);
}

TEST(Request, UploadWaitsForWindowAndSettingsLowerItMidway) {
    Harness h;
    h.establish({{SettingKind::InitialWindowSize, 10000}});
    auto r = h.request(false, "POST");
    h.poll();
    h.written();
    r.body.reserve_capacity(30000);
    EXPECT_EQ(r.body.capacity(), 10000u);
    EXPECT_FALSE(r.body.send_data(Bytes(std::vector<uint8_t>(30000, 'b')), true));
    h.poll();
    EXPECT_EQ(h.written(), (Lines{"DATA 1 10000"}));
    // The peer lowers the initial window by 4,000: the stream window goes to -4,000.
    h.peer(settings({{SettingKind::InitialWindowSize, 6000}}), window_update(1, 8000));
    h.poll();
    EXPECT_EQ(h.written(), (Lines{"SETTINGS ack", "DATA 1 4000"}));
    h.peer(window_update(1, 16000));
    h.poll();
    EXPECT_EQ(h.written(), (Lines{"DATA 1 16000 es"}));
}

TEST(Request, StreamWindowOverflowWhileSendingResetsTheStream) {
    Harness h;
    h.establish({{SettingKind::InitialWindowSize, 0}});
    auto r = h.request(false, "POST");
    h.poll();
    h.written();
    EXPECT_FALSE(r.body.send_data(Bytes::from_static("abc"), true));
    h.peer(window_update(1, kMaxWindowSize), window_update(1, 1));
    h.poll();
    EXPECT_EQ(h.written(), (Lines{"RST_STREAM 1 FLOW_CONTROL_ERROR"}));
    CountingWaiter& w = h.task_waiter;
    EXPECT_EQ(ready(r.body.poll_reset(&w)), Reason::FLOW_CONTROL_ERROR);
}

TEST(Request, DroppingAnOpenRequestCancelsItAndReceivedDataIsAbsorbed) {
    Harness h;
    h.establish();
    {
        auto r = h.request();
        h.poll();
        h.peer(headers(1, {{":status", "200"}}, false), data(1, 100, false));
        h.poll();
        h.written();
    }
    h.poll();
    EXPECT_EQ(h.written(), (Lines{"RST_STREAM 1 CANCEL"}));
    EXPECT_EQ(h.streams().in_flight_data(), 0u);
    // Within the grace period late frames are absorbed quietly.
    h.now += std::chrono::milliseconds(1000);
    h.peer(data(1, 10, false));
    h.poll();
    EXPECT_EQ(h.written(), Lines{});
    // Just over a second later the stream is forgotten: STREAM_CLOSED.
    h.now += std::chrono::milliseconds(1);
    h.poll();
    h.peer(data(1, 10, false));
    h.poll();
    EXPECT_EQ(h.written(), (Lines{"RST_STREAM 1 STREAM_CLOSED"}));
}

TEST(Request, AForgottenWaiterIsNeverWokenAgain) {
    Harness h;
    h.establish();
    auto r = h.request();
    h.poll();
    CountingWaiter gone, stays;
    EXPECT_TRUE(std::holds_alternative<Pending>(r.response.poll_response(&gone)));
    h.streams().set_conn_task(&gone);
    h.streams().forget_waiter(&gone);
    h.peer(headers(1, {{":status", "200"}}, true));
    h.poll();
    EXPECT_EQ(gone.wakes, 0);
    // Another waiter parked in the same slot is still woken.
    auto r2 = h.request();
    h.poll();
    EXPECT_TRUE(std::holds_alternative<Pending>(r2.response.poll_response(&stays)));
    h.streams().forget_waiter(&gone);
    h.peer(headers(3, {{":status", "200"}}, true));
    h.poll();
    EXPECT_EQ(stays.wakes, 1);
}

TEST(Request, UserResetOfAFinishedStreamWritesNothing) {
    Harness h;
    h.establish();
    auto r = h.answered_request();
    r.body.send_reset(Reason::CANCEL);
    h.poll();
    EXPECT_EQ(h.written(), Lines{});
    CountingWaiter& w = h.task_waiter;
    EXPECT_EQ(ready(r.body.poll_reset(&w)), Reason::CANCEL);
}

TEST(Request, ContentLengthChecks) {
    struct Case {
        std::vector<Wire> frames;
        std::string method;
        Lines written;
    };
    const auto h200 = [](std::string cl, bool es) {
        return headers(1, {{":status", "200"}, {"content-length", cl}}, es);
    };
    const Case cases[] = {
        {{h200("", true)}, "GET", {}},                      // empty is 0
        {{h200("9999999999999999999", false)}, "GET", {}},  // 19 digits
        {{h200("18446744073709551615", false)}, "GET", {"RST_STREAM 1 PROTOCOL_ERROR"}},
        {{h200("+5", false)}, "GET", {"RST_STREAM 1 PROTOCOL_ERROR"}},
        // Both sides already ended: the reset is recorded, no RST_STREAM is owed.
        {{h200("10", true)}, "GET", {}},
        {{h200("10", true)}, "POST", {"RST_STREAM 1 PROTOCOL_ERROR"}},
        {{headers(1, {{":status", "204"}, {"content-length", "10"}}, true)}, "GET", {}},
        {{h200("5", false), data(1, 3, false), data(1, 3, false)},
         "GET",
         {"RST_STREAM 1 PROTOCOL_ERROR"}},
        {{h200("5", false), data(1, 3, true)}, "GET", {"RST_STREAM 1 PROTOCOL_ERROR"}},
        {{headers(1, {{":status", "200"}}, false), data(1, 0, true)}, "HEAD", {}},
        {{headers(1, {{":status", "200"}}, false), data(1, 1, true)},
         "HEAD",
         {"RST_STREAM 1 PROTOCOL_ERROR"}},
        {{headers(1, {{":status", "200"}}, false), headers(1, {{"x", "y"}}, false)},
         "GET",
         {"RST_STREAM 1 PROTOCOL_ERROR"}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        Harness h;
        h.establish();
        auto r = h.request(c.method != "POST", c.method);
        h.poll();
        h.written();
        for (const auto& f : c.frames) h.peer(f);
        h.poll();
        EXPECT_EQ(h.written(), c.written) << "case " << i;
    }
}

TEST(Request, PollResponseErrors) {
    Harness h;
    h.establish();
    auto a = h.request();
    auto b = h.request();
    h.poll();
    h.peer(rst(1, 8), data(3, 0, true));
    h.poll();
    CountingWaiter& w = h.task_waiter;
    EXPECT_EQ(failed(a.response.poll_response(&w)).display(),
              "stream error received: stream no longer needed");
    // DATA before any head is a connection error.
    EXPECT_EQ(h.written(), (Lines{"HEADERS 1 es", "HEADERS 3 es", "GOAWAY 0 PROTOCOL_ERROR"}));
}

TEST(Request, ReleaseCapacityAndStreamWindowUpdates) {
    Harness h;
    h.peer(settings({}));  // our SETTINGS stay unacknowledged: stream windows of 65,535
    h.poll();
    h.written();
    auto r = h.request();
    h.poll();
    h.peer(headers(1, {{":status", "200"}}, false), data(1, 16384, false), data(1, 16384, false),
           data(1, 7232, false));
    h.poll();
    h.written();
    EXPECT_FALSE(r.response.release_capacity(12766));
    h.poll();
    EXPECT_EQ(h.written(), Lines{});
    EXPECT_FALSE(r.response.release_capacity(1));
    h.poll();
    EXPECT_EQ(h.written(), (Lines{"WINDOW_UPDATE 1 12767"}));
    EXPECT_EQ(r.response.release_capacity(40000 - 12767 + 1), UserError::ReleaseCapacityTooBig);
    EXPECT_EQ(r.response.release_capacity(uint64_t{1} << 31), UserError::ReleaseCapacityTooBig);
}

}  // namespace
}  // namespace corvane::h2::testing
