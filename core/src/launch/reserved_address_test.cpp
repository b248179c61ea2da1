#include "launch/reserved_address.hpp"

#include <gtest/gtest.h>

namespace corvane::launch {
namespace {

TEST(ReservedAddress, EveryRangeBoundary) {
    struct Case {
        const char* ip;
        bool reserved;
    } cases[] = {
        // IPv4: the first and last address of each range, and their neighbours.
        {"0.0.0.0", true},
        {"0.0.0.1", false},
        {"0.1.2.3", false},
        {"9.255.255.255", false},
        {"10.0.0.0", true},
        {"10.255.255.255", true},
        {"11.0.0.0", false},
        {"100.63.255.255", false},
        {"100.64.0.0", true},
        {"100.127.255.255", true},
        {"100.128.0.0", false},
        {"126.255.255.255", false},
        {"127.0.0.0", true},
        {"127.255.255.255", true},
        {"128.0.0.0", false},
        {"169.253.255.255", false},
        {"169.254.0.0", true},
        {"169.254.255.255", true},
        {"169.255.0.0", false},
        {"172.15.255.255", false},
        {"172.16.0.0", true},
        {"172.31.255.255", true},
        {"172.32.0.0", false},
        {"191.255.255.255", false},
        {"192.0.0.0", true},
        {"192.0.0.255", true},
        {"192.0.1.0", false},
        {"192.0.2.0", true},
        {"192.0.2.255", true},
        {"192.0.3.0", false},
        {"192.167.255.255", false},
        {"192.168.0.0", true},
        {"192.168.255.255", true},
        {"192.169.0.0", false},
        {"198.17.255.255", false},
        {"198.18.0.0", true},
        {"198.19.255.255", true},
        {"198.20.0.0", false},
        {"198.51.99.255", false},
        {"198.51.100.0", true},
        {"198.51.100.255", true},
        {"198.51.101.0", false},
        {"203.0.112.255", false},
        {"203.0.113.0", true},
        {"203.0.113.255", true},
        {"203.0.114.0", false},
        {"223.255.255.255", false},
        {"224.0.0.0", true},
        {"239.255.255.255", true},
        {"240.0.0.0", true},
        {"255.255.255.255", true},
        {"8.8.8.8", false},
        {"93.184.216.34", false},
        // IPv6.
        {"::", true},
        {"::1", true},
        {"::2", false},
        {"fbff:ffff::", false},
        {"fc00::", true},
        {"fd00::1", true},
        {"fdff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", true},
        {"fe00::", false},
        {"fe7f:ffff::", false},
        {"fe80::", true},
        {"fe80::1", true},
        {"febf::1", true},
        {"fec0::1", false},
        {"feff::", false},
        {"ff00::", true},
        {"ff02::1", true},
        {"64:ff9a::1", false},
        {"64:ff9b::", true},
        {"64:ff9b::a00:1", true},
        {"64:ff9b:1::1", true},
        {"64:ff9b:ffff:ffff:ffff:ffff:ffff:ffff", true},
        {"64:ff9c::", false},
        {"2001:db8::1", false},
        {"2002::1", false},
        {"2001::1", false},
        {"2606:4700::1", false},
        // IPv4-mapped: judged by the IPv4 table except its documentation ranges.
        {"::ffff:10.0.0.1", true},
        {"::ffff:127.0.0.1", true},
        {"::ffff:100.64.0.0", true},
        {"::ffff:0.0.0.0", true},
        {"::ffff:255.255.255.255", true},
        {"::ffff:192.0.2.1", false},
        {"::ffff:198.51.100.1", false},
        {"::ffff:203.0.113.1", false},
        {"::ffff:8.8.8.8", false},
        // IPv4-compatible form is not judged by its IPv4 part.
        {"::10.0.0.1", false},
        {"::127.0.0.1", false},
    };
    for (const auto& c : cases) {
        const auto ip = IpAddr::parse(c.ip);
        ASSERT_TRUE(ip) << c.ip;
        EXPECT_EQ(is_reserved_address(*ip), c.reserved) << c.ip;
    }
}

// The pre-check refuses fewer ranges than the fetch guard, and in the
// IPv4-mapped form it refuses the documentation ranges too.
TEST(PrivateOrInternalIp, Ranges) {
    const std::pair<const char*, bool> cases[] = {
        {"172.15.255.255", false},
        {"172.32.0.0", false},
        {"172.16.0.0", true},
        {"172.31.255.255", true},
        {"0.0.0.1", false},
        {"0.0.0.0", true},
        {"255.255.255.254", false},
        {"255.255.255.255", true},
        {"192.0.2.77", true},
        {"192.0.3.1", false},
        {"198.51.100.0", true},
        {"203.0.114.1", false},
        {"10.1.2.3", true},
        {"127.8.8.8", true},
        {"169.254.1.1", true},
        {"100.64.0.1", false},
        {"8.8.8.8", false},
        {"::ffff:10.1.2.3", true},
        {"::ffff:8.8.8.8", false},
        {"::10.1.2.3", false},
        {"fd12:3456::1", true},
        {"fc00::1", true},
        {"fe80::1", false},
        {"::2", false},
        {"::", true},
        {"::1", true},
        {"2001:db8::1", false},
        {"64:ff9b::a01:203", false},
        // Ranges only the fetch guard refuses, and a mapped documentation address.
        {"192.0.0.1", false},
        {"198.18.0.1", false},
        {"224.0.0.1", false},
        {"240.0.0.1", false},
        {"ff02::1", false},
        {"::ffff:192.0.2.1", true},
    };
    for (auto [text, want] : cases) {
        auto ip = IpAddr::parse(text);
        ASSERT_TRUE(ip) << text;
        EXPECT_EQ(is_private_or_internal_ip(*ip), want) << text;
    }
}

}  // namespace
}  // namespace corvane::launch
