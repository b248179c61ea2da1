// The connection driver: control frames, limits, GOAWAY and the end.
#include <gtest/gtest.h>

#include "proto/testing/peer.hpp"

namespace corvane::h2::testing {
namespace {

std::string result(const ConnPoll& p) {
    if (std::holds_alternative<Pending>(p)) return "pending";
    if (std::holds_alternative<Done>(p)) return "done";
    return std::get<Error>(p).display();
}

TEST(Connection, PingAndSettingsAreAnsweredBeforeTheNextFrame) {
    Harness h;
    h.establish();
    h.writer->room = 1;  // one frame fills the buffer: nothing more is read until it drains
    h.writer->blocked = true;
    h.peer(ping(false, 1), settings({{SettingKind::HeaderTableSize, 65536}}), ping(false, 2));
    h.poll();
    EXPECT_EQ(h.writer->buffered.size(), 1u);
    h.writer->blocked = false;
    h.writer->room = 64;
    h.poll();
    EXPECT_EQ(h.written(), (Lines{"PING ack", "SETTINGS ack", "PING ack"}));
    EXPECT_EQ(h.writer->header_table_size, 4096u);
}

TEST(Connection, SettingsAckTwiceIsAProtocolError) {
    Harness h;
    h.establish();
    h.peer(settings_ack());
    EXPECT_EQ(result(h.poll()), "connection error detected: unspecific protocol error detected");
    EXPECT_EQ(h.written(), (Lines{"GOAWAY 0 PROTOCOL_ERROR"}));
    EXPECT_TRUE(h.writer->shut);
}

TEST(Connection, UserPingsAndLocalSettings) {
    Harness h;
    auto pings = h.conn->ping_pong();
    ASSERT_TRUE(pings);
    EXPECT_FALSE(h.conn->ping_pong());
    h.establish();
    CountingWaiter& w = h.task_waiter;
    EXPECT_TRUE(pings->send_ping());
    EXPECT_FALSE(pings->send_ping());  // one at a time
    h.poll();
    EXPECT_EQ(h.written(), (Lines{"PING"}));
    EXPECT_FALSE(pings->poll_pong(&w));
    h.peer(ping(true, 9));  // matches nothing: ignored
    h.poll();
    EXPECT_FALSE(pings->poll_pong(&w));
    h.peer(frame_bytes(FrameKind::Ping, flags::ACK, 0,
                       Wire(kUserPingPayload.begin(), kUserPingPayload.end())));
    h.poll();
    EXPECT_EQ(pings->poll_pong(&w), true);

    Settings s;
    s.initial_window_size = 65535;
    EXPECT_FALSE(h.conn->queue_local_settings(s));
    EXPECT_EQ(h.conn->queue_local_settings(s), UserError::SendSettingsWhilePending);
    h.poll();
    EXPECT_EQ(h.written(), (Lines{"SETTINGS InitialWindowSize=65535"}));
    h.peer(settings_ack());
    h.poll();
    EXPECT_EQ(h.streams().recv_init_window(), 65535u);
    h.conn.reset();
    EXPECT_EQ(pings->poll_pong(&w), false);
}

TEST(Connection, EmptyDataFrameBudget) {
    for (auto [frames, expected] : {std::pair{100, "pending"}, {101, "too many"}}) {
        Harness h;
        h.establish();
        auto a = h.request();
        auto b = h.request();
        h.poll();
        h.peer(headers(1, {{":status", "200"}}, false), headers(3, {{":status", "200"}}, false));
        for (int i = 0; i < frames; ++i) h.peer(data(i % 2 ? 3 : 1, 0, false));
        h.peer(data(1, 0, true));  // END_STREAM is never counted
        const std::string r = result(h.poll());
        if (std::string(expected) == "pending") {
            EXPECT_EQ(r, "pending");
        } else {
            // The connection's own result carries no debug data; its streams get it.
            EXPECT_EQ(r, "connection error detected: detected excessive load generating behavior");
            (void)a.response.poll_response(&h.task_waiter);
            auto p = a.response.poll_data(&h.task_waiter);
            ASSERT_TRUE(std::holds_alternative<Error>(p));
            EXPECT_EQ(std::get<Error>(p).display(),
                      "connection error detected: detected excessive load generating behavior "
                      "(b\"too_many_data_frames\")");
            EXPECT_EQ(h.written().back(), "GOAWAY 0 ENHANCE_YOUR_CALM too_many_data_frames");
        }
    }
}

TEST(Connection, ShortDataFrameBudgetAndRefunds) {
    for (auto [frames, read, ok] :
         {std::tuple{128, false, true}, {129, false, false}, {1000, true, true}}) {
        HandshakeConfig c = HandshakeConfig::client_defaults();
        c.initial_connection_window.reset();  // budget 32,767
        Harness h{c};
        h.establish();
        auto r = h.request();
        h.poll();
        h.peer(headers(1, {{":status", "200"}}, false));
        h.poll();
        (void)r.response.poll_response(&h.task_waiter);
        bool failed = false;
        for (int i = 0; i < frames && !failed; ++i) {
            h.peer(data(1, read ? 10 : 1, false));
            failed = std::holds_alternative<Error>(h.poll());
            if (read) {
                auto d = r.response.poll_data(&h.task_waiter);
                (void)r.response.release_capacity(10);
            }
        }
        EXPECT_EQ(!failed, ok) << frames;
    }
}

TEST(Connection, GoAwayFailsStreamsAboveItsLastStreamId) {
    Harness h;
    h.establish();
    std::vector<RequestStreams> rs;
    for (int i = 0; i < 5; ++i) rs.push_back(h.request());
    h.poll();
    h.written();
    h.peer(go_away(5, 0));
    h.poll();
    for (size_t i = 0; i < rs.size(); ++i) {
        auto p = rs[i].response.poll_response(&h.task_waiter);
        if (i < 3) {
            EXPECT_TRUE(std::holds_alternative<Pending>(p)) << i;
        } else {
            ASSERT_TRUE(std::holds_alternative<Error>(p)) << i;
            EXPECT_EQ(std::get<Error>(p).display(),
                      "connection error received: not a result of an error");
        }
    }
    // New requests fail at once; a raised last stream id is a protocol error.
    EXPECT_TRUE(std::holds_alternative<Error>(h.send_request->send_request(get_request(), true)));
    h.peer(go_away(3, 0));
    h.poll();
    EXPECT_TRUE(std::holds_alternative<Error>(rs[2].response.poll_response(&h.task_waiter)));
    h.peer(go_away(7, 0));
    EXPECT_EQ(result(h.poll()), "connection error detected: unspecific protocol error detected");
}

TEST(Connection, ClosesWithGoAwayOnceTheLastStreamEndsAfterThePeersGoAway) {
    Harness h;
    h.establish();
    auto r = h.request();
    h.poll();
    h.written();
    h.peer(go_away(1, 11, "calm down"));
    EXPECT_EQ(result(h.poll()), "pending");
    h.peer(headers(1, {{":status", "200"}}, true));
    EXPECT_EQ(
        result(h.poll()),
        "connection error received: detected excessive load generating behavior (b\"calm down\")");
    EXPECT_EQ(h.written(), (Lines{"GOAWAY 0 NO_ERROR"}));
}

TEST(Connection, EndOfInputAfterGoAwayNoError) {
    for (bool queued : {false, true}) {
        Harness h;
        h.establish();
        auto r = h.request(false, "POST");
        h.poll();
        h.written();
        if (queued) {
            h.writer->blocked = true;
            (void)r.body.send_data(Bytes::from_static("abc"), false);
        }
        h.peer(go_away(1, 0));
        h.conn->set_read_error(IoError{IoErrorKind::UnexpectedEof, ""});
        EXPECT_EQ(result(h.poll()), queued ? "unexpected end of file" : "done") << queued;
    }
}

TEST(Connection, CleanEndOfInputFailsWaitingStreams) {
    Harness h;
    h.establish();
    auto r = h.request();
    h.poll();
    h.conn->set_eof();
    EXPECT_EQ(result(h.poll()), "done");
    auto p = r.response.poll_response(&h.task_waiter);
    ASSERT_TRUE(std::holds_alternative<Error>(p));
    EXPECT_EQ(std::get<Error>(p).display(), "stream closed because of a broken pipe");
}

TEST(Connection, DroppingTheLastHandleSendsGoAwayAndCompletes) {
    Harness h;
    h.establish();
    h.send_request.reset();
    EXPECT_EQ(result(h.poll()), "done");
    EXPECT_EQ(h.written(), (Lines{"GOAWAY 0 NO_ERROR"}));
    EXPECT_TRUE(h.writer->shut);
}

TEST(Connection, LocalErrorResetLimit) {
    HandshakeConfig c = HandshakeConfig::client_defaults();
    c.max_local_error_resets = 1024;
    Harness h{c};
    h.establish();
    std::vector<RequestStreams> rs;
    for (int i = 0; i < 1025; ++i) rs.push_back(h.request());
    h.poll();
    h.written();
    // Trailers without END_STREAM: a stream error the engine answers with RST_STREAM.
    for (uint32_t i = 0; i < 1024; ++i) {
        h.peer(headers(2 * i + 1, {{":status", "200"}}, false),
               headers(2 * i + 1, {{"x", "y"}}, false));
    }
    EXPECT_EQ(result(h.poll()), "pending");
    EXPECT_EQ(h.written().size(), 1024u);
    h.peer(headers(2049, {{":status", "200"}}, false), headers(2049, {{"x", "y"}}, false));
    EXPECT_EQ(result(h.poll()),
              "connection error detected: detected excessive load generating behavior");
    (void)rs[1024].response.poll_response(&h.task_waiter);
    auto next = rs[1024].response.poll_data(&h.task_waiter);
    ASSERT_TRUE(std::holds_alternative<Error>(next));
    EXPECT_EQ(std::get<Error>(next).display(),
              "connection error detected: detected excessive load generating behavior "
              "(b\"too_many_internal_resets\")");
    EXPECT_EQ(h.written(), (Lines{"GOAWAY 0 ENHANCE_YOUR_CALM too_many_internal_resets"}));
}

TEST(Connection, FramesForUnknownStreams) {
    struct Case {
        Wire frame;
        std::string result;
        Lines written;
    };
    const std::string proto = "connection error detected: unspecific protocol error detected";
    const Case cases[] = {
        {rst(0, 8), proto, {"GOAWAY 0 PROTOCOL_ERROR"}},
        {rst(9, 8), proto, {"GOAWAY 0 PROTOCOL_ERROR"}},  // never opened
        {window_update(9, 1), proto, {"GOAWAY 0 PROTOCOL_ERROR"}},
        {data(2, 1, false), proto, {"GOAWAY 0 PROTOCOL_ERROR"}},
        {push_promise(1, 2, {{":method", "GET"}}), proto, {"GOAWAY 0 PROTOCOL_ERROR"}},
        {window_update(0, kMaxWindowSize),
         "connection error detected: flow-control protocol violated",
         {"GOAWAY 0 FLOW_CONTROL_ERROR"}},
        {frame_bytes(FrameKind::Data, 0, 1, Wire(16385, 0)),
         "connection error detected: frame with invalid size",
         {"GOAWAY 0 FRAME_SIZE_ERROR"}},
        {rst(1, 8), "pending", {}},  // released: ignored
        {data(1, 10, false), "pending", {"RST_STREAM 1 STREAM_CLOSED"}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        Harness h;
        h.establish();
        h.answered_request();  // and released at once
        h.peer(cases[i].frame);
        EXPECT_EQ(result(h.poll()), cases[i].result) << i;
        EXPECT_EQ(h.written(), cases[i].written) << i;
    }
}

TEST(Connection, ClosingWaitsForTheFlush) {
    Harness h;
    h.establish();
    h.writer->blocked = true;
    h.send_request.reset();
    EXPECT_EQ(result(h.poll()), "pending");
    EXPECT_EQ(h.conn->state(), Connection::StateKind::Closing);
    h.writer->blocked = false;
    EXPECT_EQ(result(h.poll()), "done");
    h.writer->fail = IoError{IoErrorKind::BrokenPipe, ""};
    EXPECT_EQ(result(h.poll()), "done");  // Closed: every poll gives the final result
}

}  // namespace
}  // namespace corvane::h2::testing
