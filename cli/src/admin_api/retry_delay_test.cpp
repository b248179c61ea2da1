#include "admin_api/retry_delay.hpp"

#include <gtest/gtest.h>

using namespace corvane;
using namespace corvane::cli;

TEST(RetryDelay, SourcesInOrder) {
    struct Case {
        std::string body;
        net::Headers headers;
        RetryDelay want;
    };
    const RetryDelay one_second{1, 0};
    const Case cases[] = {
        {R"({"retry_after_ms": 250})", {{"Retry-After", "3"}}, RetryDelay::from_millis(250)},
        {R"({"retry_after_ms": 0})", {}, RetryDelay{0, 0}},
        {R"({"retry_after_ms": 1500})", {}, RetryDelay{1, 500'000'000}},
        {R"({"retry_after_ms": -5})", {{"retry-after", "2"}}, RetryDelay{2, 0}},
        {R"({"retry_after_ms": 2.5})", {{"retry-after", "2"}}, RetryDelay{2, 0}},
        {R"({"retry_after_ms": 3e0})", {{"retry-after", "2"}}, RetryDelay{2, 0}},
        {R"({"retry_after_ms": "300"})", {{"retry-after", "2"}}, RetryDelay{2, 0}},
        {R"({"retry_after_ms": null})", {}, one_second},
        {"{\"error\": \"busy\", \"retry_after_ms\": 1200}\n", {}, RetryDelay::from_millis(1200)},
        {"{\"error\": \"busy\", \"retry_after_ms\": 1200}x",
         {{"retry-after", "4"}},
         RetryDelay{4, 0}},
        {"{\"error\": \"busy\", \"retry_after_ms\": 1200}x", {}, one_second},
        {R"({"retry_after_ms": 1, "retry_after_ms": 7})", {}, RetryDelay::from_millis(7)},
        {R"([{"retry_after_ms": 5}])", {}, one_second},
        {"", {}, one_second},
        {R"({"retry_after_ms": 18446744073709551615})",
         {},
         RetryDelay::from_millis(18446744073709551615ull)},
        {std::string(128, '[') + std::string(128, ']'), {{"retry-after", "3"}}, RetryDelay{3, 0}},
        {"", {{"retry-after", " \t7 "}}, RetryDelay{7, 0}},
        {"", {{"retry-after", "+7"}}, RetryDelay{7, 0}},
        {"", {{"retry-after", "007"}}, RetryDelay{7, 0}},
        {"", {{"retry-after", "-7"}}, one_second},
        {"", {{"retry-after", "7.5"}}, one_second},
        {"", {{"retry-after", "7s"}}, one_second},
        {"", {{"retry-after", "++7"}}, one_second},
        {"", {{"retry-after", "+"}}, one_second},
        {"", {{"retry-after", ""}}, one_second},
        {"", {{"retry-after", "Wed, 21 Oct 2015 07:28:00 GMT"}}, one_second},
        {"", {{"retry-after", "4"}, {"Retry-After", "9"}}, RetryDelay{4, 0}},
        {"", {{"retry-after", "7\x80"}}, one_second},
        {"", {{"retry-after", "18446744073709551616"}}, one_second},
        {"", {{"retry-after", "18446744073709551615"}}, RetryDelay{18446744073709551615ull, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(retry_delay_from_response(c.headers, c.body), c.want)
            << c.body << " / " << (c.headers.empty() ? "" : c.headers[0].value);
    }
}

TEST(RetryDelay, CapShortensOnlyLongerWaits) {
    using std::chrono::milliseconds;
    const std::chrono::nanoseconds cap = std::chrono::seconds(5);
    EXPECT_EQ(RetryDelay::from_millis(12000).capped_at(cap), cap);
    EXPECT_EQ(RetryDelay::from_millis(250).capped_at(cap), milliseconds(250));
    EXPECT_EQ(RetryDelay::from_millis(5000).capped_at(cap), cap);
    EXPECT_EQ((RetryDelay{18446744073709551615ull, 0}.capped_at(cap)), cap);
    EXPECT_EQ((RetryDelay{4, 999'999'999}.capped_at(cap)), std::chrono::nanoseconds(4'999'999'999));
}
