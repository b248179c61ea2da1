#include "proto/streams/counts.hpp"

#include <gtest/gtest.h>

namespace corvane::h2 {
namespace {

TEST(SmallDataBudget, ChargesAndRefunds) {
    SmallDataBudget b{32767, 32767, 0};
    for (int i = 0; i < 128; ++i) ASSERT_TRUE(b.charge(1)) << i;  // 128 x 255 = 32,640
    EXPECT_EQ(b.balance, 127u);
    EXPECT_FALSE(b.charge(1));  // the 129th: 127 left, 255 needed
    EXPECT_EQ(b.balance, 127u);
    EXPECT_TRUE(b.charge(256));
    EXPECT_EQ(b.balance, 127u);
    EXPECT_TRUE(b.charge(1280));  // +1,024
    EXPECT_EQ(b.balance, 1151u);
    b.refund(10);
    EXPECT_EQ(b.balance, 1397u);
    b.refund(300);  // large chunks give nothing back
    EXPECT_EQ(b.balance, 1397u);
    SmallDataBudget full{100, 100, 0};
    EXPECT_TRUE(full.charge(5000));
    full.refund(1);
    EXPECT_EQ(full.balance, 100u);  // never above the cap
}

TEST(SmallDataBudget, OneHundredEmptyFramesPass) {
    SmallDataBudget b{10, 10, 0};
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(b.charge(0));
    EXPECT_FALSE(b.charge(0));
    EXPECT_EQ(b.empty_frames, 101u);
}

struct CountsTest : ::testing::Test {
    Store store;
    static StreamsConfig config() {
        StreamsConfig c;
        c.initial_send_stream_limit = 1;
        c.max_local_error_resets = 2;
        return c;
    }
    Counts counts{Role::Client, config()};
    Key open(uint32_t id) {
        const Key k = store.insert(Stream(StreamId(id), 65535, 65535));
        counts.inc_num_send_streams(store[k]);
        return k;
    }
};

TEST_F(CountsTest, PeerSettingsDecideTheSendLimit) {
    EXPECT_EQ(counts.max_send_streams(), 1u);
    counts.apply_remote_settings(std::nullopt, true);
    EXPECT_EQ(counts.max_send_streams(), Counts::kUnlimited);
    counts.apply_remote_settings(3, false);
    counts.apply_remote_settings(std::nullopt, false);
    EXPECT_EQ(counts.max_send_streams(), 3u);
}

TEST_F(CountsTest, ClosedReferencedStreamIsUnlinkedNotRemoved) {
    const Key k = open(1);
    store[k].ref_inc();
    counts.transition(store, k, [](Stream& s) {
        s.state.set_reset(StreamId(1), Reason::CANCEL, Initiator::User);
    });
    EXPECT_FALSE(store.find(StreamId(1)));
    EXPECT_EQ(counts.num_send_streams(), 0u);
    EXPECT_EQ(store.num_records(), 1u);
    store[k].ref_dec();
    counts.update_stream_counts(store, k, false);
    EXPECT_EQ(store.num_records(), 0u);
}

TEST_F(CountsTest, ScheduledLibraryResetStaysCountedUntilWritten) {
    const Key k = open(1);
    store[k].ref_inc();
    counts.transition(store, k, [](Stream& s) { s.state.set_scheduled_reset(Reason::CANCEL); });
    EXPECT_EQ(counts.num_send_streams(), 1u);
    counts.transition(store, k, [](Stream& s) {
        s.state.set_reset(StreamId(1), Reason::CANCEL, Initiator::Library);
    });
    EXPECT_EQ(counts.num_send_streams(), 0u);
}

TEST_F(CountsTest, StreamHeldForResetExpirationKeepsItsIdentifier) {
    Queue<queue_kind::NextResetExpire> expire;
    const Key k = open(1);
    counts.inc_num_reset_streams();
    counts.transition(store, k, [&](Stream& s) {
        s.state.set_reset(StreamId(1), Reason::CANCEL, Initiator::User);
        expire.push_back(store, k);
    });
    EXPECT_TRUE(store.find(StreamId(1)));
    EXPECT_EQ(counts.num_local_reset_streams(), 1u);
    ASSERT_EQ(expire.pop(store), k);
    counts.update_stream_counts(store, k, true);
    EXPECT_FALSE(store.find(StreamId(1)));
    EXPECT_EQ(counts.num_local_reset_streams(), 0u);
    EXPECT_EQ(store.num_records(), 0u);
}

TEST_F(CountsTest, LocalErrorResetLimit) {
    EXPECT_TRUE(counts.can_inc_num_local_error_resets());
    counts.inc_num_local_error_resets();
    counts.inc_num_local_error_resets();
    EXPECT_FALSE(counts.can_inc_num_local_error_resets());
    Counts unlimited{Role::Client, StreamsConfig{}};
    for (int i = 0; i < 5000; ++i) unlimited.inc_num_local_error_resets();
    EXPECT_TRUE(unlimited.can_inc_num_local_error_resets());
}

}  // namespace
}  // namespace corvane::h2
