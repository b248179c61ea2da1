// The TTL range to the nanosecond and the jitter bounds, with site TTL
// tables named by position.
#include "config/validate/ttl_checks.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "config/engine/float_text.hpp"
#include "config/validate/validate_test_support.hpp"

namespace corvane::config {
namespace {
using namespace testing_support;

TEST(TtlSteps, DefaultAgainstMaxToTheNanosecond) {
    const std::pair<std::string, std::string> cases[] = {
        {"default = \"1h\"\nmax = \"1h\"", ""},
        {"default = \"1h 1ns\"\nmax = \"1h\"", "TTL default cannot exceed max"},
        {"default = \"1h\"\nmax = \"1h 1ns\"", ""},
        {"default = \"2s\"\nmax = \"1s 999999999ns\"", "TTL default cannot exceed max"},
    };
    for (const auto& [ttl, want] : cases)
        EXPECT_EQ(step_failure(check_ttl_range, "[ttl]\n" + ttl + "\n"), want) << ttl;
}

TEST(TtlSteps, JitterInClosedRangeWithSiteLabelsByPosition) {
    const std::string site = "[[sites]]\n[sites.site]\nname = \"s\"\n";
    const std::pair<std::string, std::string> cases[] = {
        {"[ttl]\nmax_jitter = 0.0\n", ""},
        {"[ttl]\nmax_jitter = 0.5\n", ""},
        {"[ttl]\nmax_jitter = 0.50001\n",
         "[ttl] max_jitter must be between 0.0 and 0.5, got 0.50001"},
        {"[ttl]\nmax_jitter = -0.1\n", "[ttl] max_jitter must be between 0.0 and 0.5, got -0.1"},
        {"[ttl]\nmax_jitter = 1.0\n", "[ttl] max_jitter must be between 0.0 and 0.5, got 1"},
        {"[ttl]\nmax_jitter = nan\n", "[ttl] max_jitter must be between 0.0 and 0.5, got NaN"},
        {"[ttl]\nmax_jitter = inf\n", "[ttl] max_jitter must be between 0.0 and 0.5, got inf"},
        {"[ttl]\nmax_jitter = -inf\n", "[ttl] max_jitter must be between 0.0 and 0.5, got -inf"},
        // A site without a TTL table still counts for the position; a site's
        // default and max are not compared here.
        {site + site + "[sites.ttl]\nmax_jitter = 0.7\ndefault = \"2h\"\nmax = \"1h\"\n",
         "[[sites]][1].ttl max_jitter must be between 0.0 and 0.5, got 0.7"},
        {site + "[sites.ttl]\ndefault = \"2h\"\nmax = \"1h\"\n", ""},
        {"[ttl]\nmax_jitter = 0.6\n" + site + "[sites.ttl]\nmax_jitter = 0.7\n",
         "[ttl] max_jitter must be between 0.0 and 0.5, got 0.6"},
    };
    for (const auto& [text, want] : cases)
        EXPECT_EQ(step_failure(check_ttl_jitter, text), want) << text;
}

TEST(ShortestFloatText, RoundTripForms) {
    const std::pair<double, std::string> cases[] = {
        {0.7, "0.7"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1.0, "1"},
        {-0.0, "-0"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
    };
    for (const auto& [value, want] : cases) EXPECT_EQ(shortest_float_text(value), want);
}

}  // namespace
}  // namespace corvane::config
