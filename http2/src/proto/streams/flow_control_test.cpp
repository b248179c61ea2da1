#include "proto/streams/flow_control.hpp"

#include <gtest/gtest.h>

namespace corvane::h2 {
namespace {

FlowControl make(uint32_t window, uint32_t available) {
    FlowControl f;
    EXPECT_TRUE(f.inc_window(window));
    EXPECT_TRUE(f.assign_capacity(available));
    return f;
}

TEST(FlowControl, IncWindowFailsPastTheMaximumAndKeepsTheWindow) {
    FlowControl f;
    EXPECT_TRUE(f.inc_window(kMaxWindowSize));
    EXPECT_FALSE(f.inc_window(1));
    EXPECT_EQ(f.window_size(), kMaxWindowSize);
}

TEST(FlowControl, UnclaimedCapacityIsDueAtHalfTheWindow) {
    struct Case {
        int32_t window;  // applied by dec_send_window when negative
        uint32_t available;
        std::optional<uint32_t> increment;
    };
    const Case cases[] = {
        {65535, 98302, 32767},         // unclaimed equals the threshold
        {65535, 98301, std::nullopt},  // one short
        {65535, 65535, std::nullopt},  // nothing unclaimed
        {25535, 25535 + 12766, std::nullopt},
        {25535, 25535 + 12767, 12767},
        {0, 1, 1},        // empty window: any release is due
        {-100, 10, 110},  // negative window: the whole difference
    };
    for (const auto& c : cases) {
        FlowControl f;
        if (c.window >= 0) {
            ASSERT_TRUE(f.inc_window(static_cast<uint32_t>(c.window)));
        } else {
            ASSERT_TRUE(f.dec_send_window(static_cast<uint32_t>(-c.window)));
        }
        ASSERT_TRUE(f.assign_capacity(c.available));
        EXPECT_EQ(f.unclaimed_capacity(), c.increment) << c.window << " / " << c.available;
    }
}

TEST(FlowControl, SendDataOfZeroTouchesNothingEvenWithANegativeWindow) {
    FlowControl f;
    ASSERT_TRUE(f.dec_send_window(10));
    EXPECT_TRUE(f.send_data(0));
    EXPECT_EQ(f.window_size_raw(), -10);
    EXPECT_EQ(f.window_size(), 0u);
    EXPECT_EQ(f.available(), 0);
}

TEST(FlowControl, SendDataLowersBothAndRecvWindowShrinksBoth) {
    FlowControl f = make(65535, 65535);
    ASSERT_TRUE(f.send_data(40000));
    EXPECT_EQ(f.window_size(), 25535u);
    EXPECT_EQ(f.available(), 25535);
    ASSERT_TRUE(f.dec_recv_window(30000));
    EXPECT_EQ(f.window_size_raw(), -4465);
    EXPECT_EQ(f.available(), -4465);
}

TEST(FlowControl, CapacityOverflowFailsAndKeepsAvailable) {
    FlowControl f = make(0, kMaxWindowSize);
    EXPECT_FALSE(f.assign_capacity(1));
    EXPECT_EQ(f.available(), static_cast<int32_t>(kMaxWindowSize));
}

TEST(FlowControlDeathTest, SendingPastTheWindowStops) {
    FlowControl f = make(10, 10);
    EXPECT_DEATH((void)f.send_data(11), "assertion failed: self.window_size.0 >= sz as i32");
    EXPECT_DEATH(window_to_size_strict(-1), "negative Window");
}

}  // namespace
}  // namespace corvane::h2
