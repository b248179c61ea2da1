#include "event_stream/stream_error.hpp"

#include <gtest/gtest.h>

using namespace corvane;
using namespace corvane::cli;

TEST(StreamConnectErrorText, BothCases) {
    EXPECT_EQ(display_stream_connect_error(StreamConnectError::from_status(502)),
              "admin server returned 502 Bad Gateway");
    EXPECT_EQ(display_stream_connect_error(StreamConnectError::from_status(599)),
              "admin server returned 599 Unknown");
    auto t = StreamConnectError::from_transport(
        Error("connection refused").context("Failed to connect to admin server"));
    EXPECT_EQ(display_stream_connect_error(t),
              "Failed to connect to admin server: connection refused");
}
