#include "config/validate/public_address.hpp"

#include <gtest/gtest.h>

#include "config/validate/addresses.hpp"

namespace corvane::config {
namespace {

TEST(PublicAddress, RangesThatThePublicCannotReach) {
    const std::pair<const char*, bool> cases[] = {
        {"0.0.0.0", false},
        {"127.0.0.1", false},
        {"127.255.0.9", false},
        {"10.1.2.3", false},
        {"172.16.0.1", false},
        {"172.31.255.255", false},
        {"172.32.0.1", true},
        {"172.15.255.255", true},
        {"192.168.1.1", false},
        {"192.169.0.1", true},
        {"169.254.1.1", false},
        {"100.64.0.1", false},
        {"100.127.255.255", false},
        {"100.128.0.1", true},
        {"0.0.0.1", true},
        {"203.0.113.7", true},
        {"::", false},
        {"::1", false},
        {"::2", true},
        {"fc00::1", false},
        {"fdff::1", false},
        {"fe80::1", false},
        {"febf::1", false},
        {"fec0::1", true},
        {"2001:db8::1", true},
        {"::ffff:10.0.0.1", false},
        {"::ffff:0.0.0.0", false},
        {"::ffff:8.8.8.8", true},
    };
    for (const auto& [text, is_public] : cases) {
        std::optional<IpAddress> ip = IpAddress::parse(text);
        ASSERT_TRUE(ip) << text;
        EXPECT_EQ(is_public_address(*ip), is_public) << text;
    }
    // The unspecified addresses are neither public nor loopback.
    EXPECT_FALSE(is_loopback(*IpAddress::parse("0.0.0.0")));
    EXPECT_FALSE(is_loopback(*IpAddress::parse("::")));
}

}  // namespace
}  // namespace corvane::config
