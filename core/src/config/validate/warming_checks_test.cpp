// The checks shared by the cache warmer and launch warming: the rate with
// its boundaries, the concurrency range and the default host.
#include "config/validate/warming_checks.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace corvane::config {
namespace {

const std::string kNotFinite = "rate_limit must be finite and nonnegative (0 = unlimited)";
const std::string kTooFast =
    "rate_limit must not exceed 4503599627370496; larger two-second buckets cannot account for "
    "individual tokens "
    "safely";
const std::string kTooSmall =
    "rate_limit is too small to represent a finite token wait (0 = unlimited)";
const std::string kTenYears =
    "rate_limit must allow one token within 10y (315576000s, inclusive); use 0 for unlimited "
    "warming";

TEST(WarmingRateLimit, Boundaries) {
    const double inf = std::numeric_limits<double>::infinity();
    const double max_rate = 4503599627370496.0;
    const std::pair<double, std::string> cases[] = {
        {0.0, ""},
        {-0.0, ""},
        {20.0, ""},
        {std::numeric_limits<double>::quiet_NaN(), kNotFinite},
        {inf, kNotFinite},
        {-inf, kNotFinite},
        {-0.5, kNotFinite},
        {-std::numeric_limits<double>::denorm_min(), kNotFinite},
        {max_rate, ""},
        {std::nextafter(max_rate, inf), kTooFast},
        {1.0 / 315576000.0, ""},                              // a wait of exactly ten years
        {std::nextafter(1.0 / 315576000.0, 0.0), kTenYears},  // a little longer
        {1e-10, kTenYears},                                   // 10^10 seconds
        {1.0 / 18446744073709549568.0, kTenYears},            // just below 2^64 seconds
        {1.0 / 18446744073709551616.0, kTooSmall},            // 2^64 seconds
        {1e-300, kTooSmall},
        {std::numeric_limits<double>::denorm_min(), kTooSmall},  // the wait is infinite
    };
    for (const auto& [rate, expected] : cases)
        EXPECT_EQ(check_warming_rate_limit(rate).value_or(""), expected) << rate;
}

TEST(WarmingRateLimit, WaitBeyondTheMonotonicClock) {
    // A clock reading so late that one token's wait cannot be added to it.
    using namespace std::chrono;
    const steady_clock::time_point late{
        nanoseconds(std::numeric_limits<int64_t>::max() - 1'000'000'000)};
    EXPECT_EQ(check_warming_rate_limit(1.0, late), std::nullopt);
    EXPECT_EQ(check_warming_rate_limit(0.5, late).value_or(""), kTenYears);
    EXPECT_EQ(check_warming_rate_limit(0.0, late), std::nullopt);
}

TEST(WarmingConcurrency, Range) {
    const std::string refused = "concurrency must be between 1 and 2305843009213693951";
    EXPECT_EQ(check_warming_concurrency(0).value_or(""), refused);
    EXPECT_EQ(check_warming_concurrency(1), std::nullopt);
    EXPECT_EQ(check_warming_concurrency((uint64_t(1) << 61) - 1), std::nullopt);
    EXPECT_EQ(check_warming_concurrency(uint64_t(1) << 61).value_or(""), refused);
}

TEST(DefaultHost, Reasons) {
    const std::string scheme = "names a scheme, which belongs in default_scheme";
    const std::string not_host =
        "is not a host: it has a path, a query, user information or a space";
    const std::string invalid = "is not a valid host[:port]";
    const std::pair<std::string_view, std::string> cases[] = {
        {"", ""},
        {" \t\u3000", ""},
        {"shop.example.com", ""},
        {" shop.example.com:8443 ", ""},
        {"localhost:0", ""},
        {"localhost:65535", ""},
        {"192.0.2.1:80", ""},
        {"[::1]:8443", ""},
        {"[2001:db8::1]", ""},
        {"[v1.fe80::a+en1]", ""},
        {"xn--bcher-kva.example", ""},
        {"sh%41p.example", ""},
        {"https://shop.example.com", scheme},
        {"a://b/c", scheme},
        {"shop example.com", not_host},
        {"shop.example.com/path", not_host},
        {"shop.example.com?q", not_host},
        {"shop.example.com#top", not_host},
        {"user@shop.example.com", not_host},
        {"shop\u00a0example.com", not_host},
        {"shop.example.com:99999", invalid},
        {"shop.example.com:65536", invalid},
        {":8443", invalid},
        {"shop.example.com:", invalid},
        {"shop.example.com:80a", invalid},
        {"a:b:c", invalid},
        {"::1", invalid},
        {"[::1", invalid},
        {"[shop]", invalid},
        {"[::1]x", invalid},
        {"shop%4.example", invalid},
        {"b\u00fccher.example", invalid},
        {"sh\"op", invalid},
    };
    for (const auto& [value, reason] : cases) {
        std::optional<std::string> message = check_default_host(value);
        if (reason.empty()) {
            EXPECT_EQ(message, std::nullopt) << value;
            continue;
        }
        ASSERT_TRUE(message) << value;
        EXPECT_TRUE(message->find(" " + reason + "; use the host") != std::string::npos)
            << *message;
    }
    EXPECT_EQ(check_default_host("  http://shop\n").value_or(""),
              "default_host = \"http://shop\" names a scheme, which belongs in default_scheme; use "
              "the host visitors "
              "ask for, such as \"shop.example.com\" or \"shop.example.com:8443\"");
}

}  // namespace
}  // namespace corvane::config
