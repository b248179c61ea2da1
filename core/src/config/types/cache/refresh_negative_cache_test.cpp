#include "config/types/cache/refresh_negative_cache.hpp"

#include <gtest/gtest.h>

#include "config/types/cache/record_test_support.hpp"

using namespace corvane::config;
using namespace corvane::config::testing_support;

namespace {

const std::string kNames = "one of `enabled`, `redirect_ttl`, `error_ttl`";

TEST(RefreshNegativeCacheRecord, DefaultForms) {
    expect_default_forms<RefreshNegativeCacheConfig>(
        "enabled = true\nredirect_ttl = \"10s\"\nerror_ttl = \"30s\"\n",
        "{\n  \"enabled\": true,\n  \"redirect_ttl\": \"10s\",\n  \"error_ttl\": \"30s\"\n}");
}

TEST(RefreshNegativeCacheRecord, ReadAndWritten) {
    expect_readings<RefreshNegativeCacheConfig>({
        {"{ redirect_ttl = \"60s\" }", {true, Duration::from_secs(60), Duration::from_secs(30)}},
        {"{ redirect_ttl = \"1minute\" }",
         {true, Duration::from_secs(60), Duration::from_secs(30)}},
        {"[false, \"0s\"]", {false, Duration{}, Duration::from_secs(30)}},
        {"[false, \"1s\", \"2s\", \"fourth\"]",
         {false, Duration::from_secs(1), Duration::from_secs(2)}},
    });
    // Sixty seconds, however given, is written "1m".
    EXPECT_EQ(*to_toml(RefreshNegativeCacheConfig{true, Duration::from_secs(60),
                                                  Duration::from_secs(60)}),
              "enabled = true\nredirect_ttl = \"1m\"\nerror_ttl = \"1m\"\n");
    expect_round_trip(RefreshNegativeCacheConfig{false, Duration::from_millis(2500), Duration{}});
    // Any key off its default makes the record differ from the default one.
    EXPECT_FALSE((RefreshNegativeCacheConfig{.error_ttl = Duration::from_secs(31)} ==
                  RefreshNegativeCacheConfig{}));
}

TEST(RefreshNegativeCacheRecord, RefusedValues) {
    expect_toml_refusals<RefreshNegativeCacheConfig>({
        {"1", "invalid type: integer `1`, expected struct RefreshNegativeCacheConfig"},
        {"1979-05-27", "unknown field `$__toml_private_datetime`, expected " + kNames},
        {"{ ttl = \"1m\" }", "unknown field `ttl`, expected " + kNames},
        {"{ enabled = \"no\" }", "invalid type: string \"no\", expected a boolean"},
        {"{ error_ttl = 30 }", "invalid type: integer `30`, expected a duration"},
        {"{ redirect_ttl = \"ten\" }", "invalid value: string \"ten\", expected a duration"},
    });
    expect_json_refusals<RefreshNegativeCacheConfig>({
        {R"({"error_ttl": 30})", "invalid type: integer `30`, expected a duration"},
        {R"([true, "1s", "2s", "3s"])", "trailing characters"},
    });
}

}  // namespace
