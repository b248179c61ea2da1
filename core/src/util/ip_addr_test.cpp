#include "util/ip_addr.hpp"

#include <gtest/gtest.h>

using corvane::HostPort;
using corvane::SocketAddr;

// The one address-text parser: what each form gives, and what it refuses.
TEST(HostPort, ReadsEveryFormAndRefusesTheRest) {
    struct Case {
        const char* text;
        const char* ip;  // nullptr: refused
        int port;        // -1: not written
    };
    const Case cases[] = {
        {"10.0.0.1", "10.0.0.1", -1},
        {"10.0.0.1:8080", "10.0.0.1", 8080},
        {"::1", "::1", -1},
        {"[::1]", "::1", -1},
        {"[::1]:443", "::1", 443},
        {"[::ffff:1.2.3.4]:0", "::ffff:1.2.3.4", 0},
        {"10.0.0.1:65536", nullptr, 0},
        {"10.0.0.1:", nullptr, 0},
        {"10.0.0.1:8x", nullptr, 0},
        {"[10.0.0.1]:80", nullptr, 0},
        {"[::1]x", nullptr, 0},
        {"[::1", nullptr, 0},
        {"example.com:80", nullptr, 0},
        {"", nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto got = HostPort::parse(c.text);
        if (!c.ip) {
            EXPECT_FALSE(got);
            continue;
        }
        ASSERT_TRUE(got);
        EXPECT_EQ(got->ip.text(), c.ip);
        EXPECT_EQ(got->port ? int(*got->port) : -1, c.port);
    }
}

TEST(SocketAddr, NeedsThePortAndBracketsAroundIpv6) {
    EXPECT_EQ(SocketAddr::parse("127.0.0.1:9000")->text(), "127.0.0.1:9000");
    EXPECT_EQ(SocketAddr::parse("[::1]:80")->text(), "[::1]:80");
    EXPECT_FALSE(SocketAddr::parse("127.0.0.1"));
    EXPECT_FALSE(SocketAddr::parse("[::1]"));
    EXPECT_FALSE(SocketAddr::parse("::1:80"));
}
