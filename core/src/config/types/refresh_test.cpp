/*
 * Tests the refresh tables through whole loads. Defaults appear for every spelling of an absent or
 * empty table, and setting a sub-table leaves its parents at their defaults. Each kind of bad
 * value yields its own message. A fully set file survives being shown and read again, and a
 * non-finite multiplier loads and shows as null. Each snippet is joined with `kServer` before
 * loading.
 */
#include "config/types/refresh.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "config/engine/record.hpp"
#include "config/types/show_test_support.hpp"

using namespace corvane::config;
using namespace corvane::config::testing_support;
using ::testing::HasSubstr;

namespace {

// The expected `[refresh]` block of the shown TOML when nothing is set. The unset
// `max_concurrent_per_backend` has no line, and the zero durations are written as `"0s"`.
const char* kDefaultToml = R"([refresh]
enabled = true
max_queue_size = 5000
worker_count = 4
request_timeout = "30s"
retry_count = 2

[refresh.rate_limit]
enabled = false
max_rate = 10
max_concurrent = 5
burst_size = 5
priority_mode = "fifo"
delay_between_requests = "0s"
jitter = "0s"

[refresh.rate_limit.backoff]
enabled = false
initial_delay = "100ms"
max_delay = "30s"
multiplier = 2.0
reset_after_successes = 3
)";

// The same defaults as a JSON member. Unlike in the TOML form, the unset optional count appears,
// as null.
const char* kDefaultJson = R"("refresh": {
    "enabled": true,
    "max_queue_size": 5000,
    "worker_count": 4,
    "max_concurrent_per_backend": null,
    "request_timeout": "30s",
    "retry_count": 2,
    "rate_limit": {
      "enabled": false,
      "max_rate": 10,
      "max_concurrent": 5,
      "burst_size": 5,
      "priority_mode": "fifo",
      "delay_between_requests": "0s",
      "jitter": "0s",
      "backoff": {
        "enabled": false,
        "initial_delay": "100ms",
        "max_delay": "30s",
        "multiplier": 2.0,
        "reset_after_successes": 3
      }
    }
  })";

TEST(RefreshTable, DefaultsAtEveryLevel) {
    // Five spellings that set nothing: no table at all, an empty header, an empty array form, only
    // the innermost sub-table, and an empty array form for `rate_limit`. A bare `refresh = []`
    // must come before `kServer`, because TOML puts a key written after a table header into that
    // table.
    for (const std::string& text :
         {kServer, kServer + "[refresh]\n", "refresh = []\n" + kServer,
          kServer + "[refresh.rate_limit.backoff]\n", kServer + "[refresh]\nrate_limit = []\n"}) {
        LoadResult r = load_snippet(text);
        ASSERT_TRUE(r) << r.error().display();
        // Comparing the whole block, not single fields, also pins the key order and the nested
        // header lines.
        EXPECT_EQ(toml_table(show_toml(*r), "refresh"), kDefaultToml) << text;
        EXPECT_EQ(json_member(show_json(*r), "refresh"), kDefaultJson) << text;
    }
}

TEST(RefreshTable, SubTablesKeepTheirOwnDefaults) {
    // Setting only the innermost table must not switch on its parents. `refresh.enabled` stays at
    // its default of true and `rate_limit.enabled` at false.
    LoadResult backoff = load_snippet(kServer + "[refresh.rate_limit.backoff]\nenabled = true\n");
    ASSERT_TRUE(backoff) << backoff.error().display();
    EXPECT_TRUE(backoff->refresh.enabled);
    EXPECT_FALSE(backoff->refresh.rate_limit.enabled);
    EXPECT_TRUE(backoff->refresh.rate_limit.backoff.enabled);
    EXPECT_EQ(backoff->refresh.rate_limit.backoff.initial_delay, Duration::from_millis(100));

    // Array form: `[true]` fills only the first member, `enabled`. The rest keep their defaults,
    // such as `max_rate` 10 and the nested backoff.
    LoadResult pacing = load_snippet(kServer + "[refresh]\nrate_limit = [true]\n");
    ASSERT_TRUE(pacing) << pacing.error().display();
    EXPECT_TRUE(pacing->refresh.rate_limit.enabled);
    EXPECT_EQ(pacing->refresh.rate_limit.max_rate, 10u);
    EXPECT_FALSE(pacing->refresh.rate_limit.backoff.enabled);
}

TEST(RefreshTable, RefusedValues) {
    struct Case {
        std::string snippet;
        std::string message;
    };
    // Each case pairs a snippet with the part of the message it must produce. `4294967296` is
    // 2^32, one past the largest `u32`. A bare number is not a duration, and `priority_mode = 1`
    // gets its own "wanted string or table" message.
    const Case cases[] = {
        {"refresh = true\n", "invalid type: boolean `true`, expected struct RefreshConfig"},
        {"[refresh]\nmax_queue = 1\n",
         "unknown field `max_queue`, expected one of `enabled`, `max_queue_size`, `worker_count`, "
         "`max_concurrent_per_backend`, `request_timeout`, `retry_count`, `rate_limit`"},
        {"[refresh.rate_limit]\ninitial_delay = \"1s\"\n",
         "unknown field `initial_delay`, expected one of `enabled`, `max_rate`, `max_concurrent`, "
         "`burst_size`, "
         "`priority_mode`, `delay_between_requests`, `jitter`, `backoff`"},
        {"[refresh.rate_limit.backoff]\njitter = \"1s\"\n",
         "unknown field `jitter`, expected one of `enabled`, `initial_delay`, `max_delay`, "
         "`multiplier`, "
         "`reset_after_successes`"},
        {"[refresh]\nworker_count = -1\n", "invalid value: integer `-1`, expected usize"},
        {"[refresh]\nmax_concurrent_per_backend = 1.5\n",
         "invalid type: floating point `1.5`, expected usize"},
        {"[refresh]\nretry_count = 4294967296\n",
         "invalid value: integer `4294967296`, expected u32"},
        {"[refresh]\nrequest_timeout = 30\n", "invalid type: integer `30`, expected a duration"},
        {"[refresh.rate_limit]\njitter = \"lots\"\n",
         "invalid value: string \"lots\", expected a duration"},
        {"[refresh.rate_limit]\npriority_mode = \"FIFO\"\n",
         "unknown variant `FIFO`, expected one of `fifo`, `access_count`, `size`"},
        {"[refresh.rate_limit]\npriority_mode = 1\n", "wanted string or table"},
        {"[refresh]\nrate_limit = \"on\"\n",
         "invalid type: string \"on\", expected struct RefreshRateLimitConfig"},
        {"[refresh.rate_limit]\nbackoff = 2\n",
         "invalid type: integer `2`, expected struct BackoffConfig"},
        {"[refresh.rate_limit.backoff]\nmultiplier = \"2\"\n",
         "invalid type: string \"2\", expected f64"},
    };
    for (const Case& c : cases) {
        // Snippets that start with a header go after `kServer`, and bare keys go before it, so
        // that TOML does not file them under one of `kServer`'s tables.
        const std::string text =
            c.snippet.starts_with("[") ? kServer + c.snippet : c.snippet + kServer;
        EXPECT_THAT(load_error(text), HasSubstr(c.message)) << c.snippet;
    }
}

TEST(RefreshTable, EveryKeySetSurvivesARoundTrip) {
    // Every key is set, and several sit at an edge. `worker_count` is 9223372036854775807, the
    // largest TOML integer. `retry_count` is 4294967295, the largest `u32`. `max_queue_size` and
    // `reset_after_successes` are 0. `priority_mode` uses the table spelling.
    const std::string text =
        kServer +
        "[refresh]\nenabled = false\nmax_queue_size = 0\nworker_count = 9223372036854775807\n"
        "max_concurrent_per_backend = 2\nrequest_timeout = \"1m\"\nretry_count = 4294967295\n"
        "[refresh.rate_limit]\nenabled = true\nmax_rate = 1\nmax_concurrent = 2\nburst_size = 3\n"
        "priority_mode = { fifo = {} }\ndelay_between_requests = \"250ms\"\njitter = \"1s\"\n"
        "[refresh.rate_limit.backoff]\nenabled = true\ninitial_delay = \"1s\"\n"
        "max_delay = \"5m\"\n"
        "multiplier = 3\nreset_after_successes = 0\n";
    std::string shown;
    // `round_trip` fills `shown` with the text compared below. The result it returns is the one
    // the later checks read.
    LoadResult second = round_trip(text, shown);
    ASSERT_TRUE(second) << second.error().display() << "\n" << shown;
    // The expected text shows normalizations: the integer multiplier `3` comes back as `3.0`, and
    // `{ fifo = {} }` comes back as the plain text `"fifo"`.
    EXPECT_EQ(toml_table(shown, "refresh"), R"([refresh]
enabled = false
max_queue_size = 0
worker_count = 9223372036854775807
max_concurrent_per_backend = 2
request_timeout = "1m"
retry_count = 4294967295

[refresh.rate_limit]
enabled = true
max_rate = 1
max_concurrent = 2
burst_size = 3
priority_mode = "fifo"
delay_between_requests = "250ms"
jitter = "1s"

[refresh.rate_limit.backoff]
enabled = true
initial_delay = "1s"
max_delay = "5m"
multiplier = 3.0
reset_after_successes = 0
)");
    // When set, the optional count appears in JSON as a bare number, not wrapped in any way.
    EXPECT_THAT(show_json(*second), HasSubstr("\"max_concurrent_per_backend\": 2,"));
}

// A non-finite multiplier loads from TOML (the checks refuse it while refresh
// is on) and is shown as null in JSON.
TEST(RefreshTable, NonFiniteMultiplier) {
    // Refresh is switched off so that the later checks let `nan` through. JSON has no NaN, so the
    // value is shown as null.
    LoadResult r = load_snippet(
        kServer + "[refresh]\nenabled = false\n[refresh.rate_limit.backoff]\nmultiplier = nan\n");
    ASSERT_TRUE(r) << r.error().display();
    EXPECT_THAT(json_member(show_json(*r), "refresh"), HasSubstr("\"multiplier\": null,"));
    // In JSON, null for the optional count reads as unset, while null for a nested struct is
    // refused with a type error.
    auto json_null =
        read_json<RefreshConfig>(R"({"max_concurrent_per_backend": null, "retry_count": 1})");
    ASSERT_TRUE(json_null) << json_null.error().text();
    EXPECT_FALSE(json_null->max_concurrent_per_backend);
    auto null_table = read_json<RefreshConfig>(R"({"rate_limit": null})");
    ASSERT_FALSE(null_table);
    EXPECT_EQ(null_table.error().message,
              "invalid type: null, expected struct RefreshRateLimitConfig");
}

}  // namespace
