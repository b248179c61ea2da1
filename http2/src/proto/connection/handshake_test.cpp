#include <gtest/gtest.h>

#include "proto/testing/peer.hpp"

namespace corvane::h2::testing {
namespace {

TEST(Handshake, PrefaceThenTheFourSettingsThenTheConnectionWindow) {
    Harness h;
    h.poll();
    EXPECT_EQ(h.written(), (Lines{"SETTINGS EnablePush=0 InitialWindowSize=2097152 "
                                  "MaxFrameSize=16384 MaxHeaderListSize=16384",
                                  "WINDOW_UPDATE 0 5177345"}));
    EXPECT_EQ(h.streams().conn_recv_flow().window_size(), 5242880u);
    EXPECT_EQ(h.conn->reader().max_continuation_frames(), 5u);
    EXPECT_EQ(h.streams().counts().budget.cap, 2621440u);
}

TEST(Handshake, PrefaceWrites) {
    struct Case {
        std::vector<WriteOutcome> script;
        size_t max_per_write;
        std::optional<IoErrorKind> error;
    };
    const Case cases[] = {
        {{}, 1, std::nullopt},                                       // one byte per write
        {{Interrupted{}, Interrupted{}}, SIZE_MAX, std::nullopt},    // retried
        {{size_t{5}, size_t{0}}, SIZE_MAX, IoErrorKind::WriteZero},  // accepted nothing
        {{IoError{IoErrorKind::ConnectionReset, ""}}, SIZE_MAX, IoErrorKind::ConnectionReset},
    };
    for (const auto& c : cases) {
        MemoryTransport t;
        t.script = c.script;
        t.max_per_write = c.max_per_write;
        auto r = client_handshake(t, std::make_unique<RecordingWriter>(),
                                  HandshakeConfig::client_defaults());
        if (c.error) {
            ASSERT_TRUE(std::holds_alternative<Error>(r));
            EXPECT_EQ(std::get<Error>(r).into_io().kind, *c.error);
        } else {
            ASSERT_TRUE(std::holds_alternative<ClientHandshake>(r));
            EXPECT_EQ(std::string(t.received.begin(), t.received.end()), kClientPreface);
        }
    }
}

TEST(Handshake, SmallDataBudgetAndWithoutATargetWindow) {
    HandshakeConfig c;
    EXPECT_EQ(small_data_budget_for(c), 32767u);
    c.initial_connection_window = 40000;
    EXPECT_EQ(small_data_budget_for(c), 25600u);
    c.small_data_budget = 7;
    EXPECT_EQ(small_data_budget_for(c), 7u);

    Harness h{HandshakeConfig{}};
    h.poll();
    EXPECT_EQ(h.written(), (Lines{"SETTINGS EnablePush=0"}));
}

TEST(Handshake, TargetWindowWakesAtHalfTheWindow) {
    struct Case {
        uint32_t target;
        bool wakes;
        Lines written;
    };
    const Case cases[] = {
        {98302, true, {"WINDOW_UPDATE 0 32767"}},
        {98301, false, {}},
        {40000, false, {}},
    };
    for (const auto& c : cases) {
        Harness h{HandshakeConfig{}};
        h.poll();
        h.written();
        CountingWaiter w;
        h.streams().set_conn_task(&w);
        h.streams().set_target_connection_window(c.target);
        EXPECT_EQ(w.wakes, c.wakes ? 1 : 0) << c.target;
        h.poll();
        EXPECT_EQ(h.written(), c.written) << c.target;
    }
}

}  // namespace
}  // namespace corvane::h2::testing
