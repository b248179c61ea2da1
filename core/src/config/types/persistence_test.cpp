#include "config/types/persistence.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "config/types/show_test_support.hpp"

using namespace corvane::config;
using namespace corvane::config::testing_support;
using ::testing::HasSubstr;

namespace {

const char* kDefaultToml = R"([persistence]
enabled = false
backend = "file"
directory = "/var/lib/corvane/snapshots"
strategy = "tiered"
compression = true
compression_level = 3
retain_snapshots = 3
load_on_startup = true
save_on_shutdown = true
max_snapshot_age = "1day"

[persistence.hot_pages]
max_entries = 10000
min_hits = 5
interval = "15m"

[persistence.working_set]
access_window = "30m"
interval = "5m"

[persistence.tiered]
hot_entries = 5000
min_hits = 3
recent_window = "15m"
interval = "10m"

[persistence.redis]
url = "redis://localhost:6379"
key_prefix = "corvane:cache:"
pool_size = 10
connect_timeout = "5s"
read_write_timeout = "2s"
tls = false
batch_size = 100
max_load_keys = 500000
)";

const char* kDefaultJson = R"("persistence": {
    "enabled": false,
    "backend": "file",
    "directory": "/var/lib/corvane/snapshots",
    "strategy": "tiered",
    "hot_pages": {
      "max_entries": 10000,
      "min_hits": 5,
      "interval": "15m"
    },
    "working_set": {
      "access_window": "30m",
      "interval": "5m"
    },
    "tiered": {
      "hot_entries": 5000,
      "min_hits": 3,
      "recent_window": "15m",
      "interval": "10m"
    },
    "compression": true,
    "compression_level": 3,
    "retain_snapshots": 3,
    "load_on_startup": true,
    "save_on_shutdown": true,
    "max_snapshot_age": "1day",
    "redis": {
      "url": "redis://localhost:6379",
      "key_prefix": "corvane:cache:",
      "pool_size": 10,
      "connect_timeout": "5s",
      "read_write_timeout": "2s",
      "tls": false,
      "batch_size": 100,
      "max_load_keys": 500000
    }
  })";

TEST(PersistenceTable, AbsentStaysAbsent) {
    LoadResult r = load_snippet(kServer);
    ASSERT_TRUE(r) << r.error().display();
    EXPECT_FALSE(r->persistence.has_value());
    EXPECT_EQ(toml_table(show_toml(*r), "persistence"), "<no [persistence]>");
    EXPECT_EQ(json_member(show_json(*r), "persistence"), "\"persistence\": null");
}

TEST(PersistenceTable, EmptyTableEmptyArrayAndEmptySubTablesGiveTheDefaults) {
    for (const std::string& text : {kServer + "[persistence]\n", "persistence = []\n" + kServer,
                                    kServer + "[persistence.hot_pages]\n[persistence.working_set]"
                                              "\n[persistence.tiered]\n[persistence.redis]\n",
                                    kServer + "[persistence]\nredis = []\ntiered = {}\n"}) {
        LoadResult r = load_snippet(text);
        ASSERT_TRUE(r) << r.error().display();
        ASSERT_TRUE(r->persistence.has_value()) << text;
        EXPECT_TRUE(*r->persistence == PersistenceConfig{}) << text;
        EXPECT_EQ(toml_table(show_toml(*r), "persistence"), kDefaultToml) << text;
        EXPECT_EQ(json_member(show_json(*r), "persistence"), kDefaultJson) << text;
    }
}

TEST(PersistenceTable, RefusedValues) {
    struct Case {
        std::string snippet;
        std::string message;
    };
    const Case cases[] = {
        {"persistence = \"x\"\n", "invalid type: string \"x\", expected struct PersistenceConfig"},
        {"[persistence]\nretain_snapshot = 1\n",
         "unknown field `retain_snapshot`, expected one of `enabled`, `backend`, `directory`, "
         "`strategy`, "
         "`hot_pages`, `working_set`, `tiered`, `compression`, `compression_level`, "
         "`retain_snapshots`, "
         "`load_on_startup`, `save_on_shutdown`, `max_snapshot_age`, `redis`"},
        {"[persistence]\nbackend = \"Redis\"\n",
         "unknown variant `Redis`, expected `file` or `redis`"},
        {"[persistence]\nstrategy = \"hot-pages\"\n",
         "unknown variant `hot-pages`, expected one of `full`, `hot_pages`, `working_set`, "
         "`tiered`"},
        {"[persistence]\ndirectory = 5\n", "invalid type: integer `5`, expected path string"},
        {"[persistence]\ncompression_level = 2147483648\n",
         "invalid value: integer `2147483648`, expected i32"},
        {"[persistence]\ncompression_level = 1.5\n",
         "invalid type: floating point `1.5`, expected i32"},
        {"[persistence]\nretain_snapshots = -1\n", "invalid value: integer `-1`, expected usize"},
        {"[persistence]\nmax_snapshot_age = 86400\n",
         "invalid type: integer `86400`, expected a duration"},
        {"[persistence]\nmax_snapshot_age = \"soon\"\n",
         "invalid value: string \"soon\", expected a duration"},
        {"[persistence.hot_pages]\nmax_entries = -1\n",
         "invalid value: integer `-1`, expected usize"},
        {"[persistence.hot_pages]\nmin_hits = -1\n", "invalid value: integer `-1`, expected u64"},
        {"[persistence.hot_pages]\ninterval = 900\n",
         "invalid type: integer `900`, expected a duration"},
        {"[persistence.working_set]\naccess_windows = \"1m\"\n",
         "unknown field `access_windows`, expected `access_window` or `interval`"},
        {"[persistence]\ntiered = \"x\"\n",
         "invalid type: string \"x\", expected struct TieredConfig"},
        {"[persistence.redis]\nurl = 6379\n",
         "invalid type: integer `[REDACTED]`, expected a string"},
        {"[persistence.redis]\ntls = \"yes\"\n",
         "invalid type: string \"yes\", expected a boolean"},
        {"[persistence.redis]\npool_size = -1\n", "invalid value: integer `-1`, expected usize"},
        {"[persistence.redis]\nconnect_timeout = 5\n",
         "invalid type: integer `5`, expected a duration"},
        {"[persistence.redis]\npassword = \"x\"\n",
         "unknown field `password`, expected one of `url`, `key_prefix`, `pool_size`, "
         "`connect_timeout`, "
         "`read_write_timeout`, `tls`, `batch_size`, `max_load_keys`"},
        {"[persistence]\nredis = \"redis://u:pw@h\"\n", "expected struct RedisConfig"},
    };
    for (const Case& c : cases) {
        const std::string text =
            c.snippet.starts_with("[") ? kServer + c.snippet : c.snippet + kServer;
        EXPECT_THAT(load_error(text), HasSubstr(c.message)) << c.snippet;
    }
}

TEST(PersistenceTable, ValuesTheCheckerRefusesStillRead) {
    LoadResult r = load_unchecked(
        kServer +
        "[persistence]\nbackend = \"redis\"\ncompression_level = -1\nretain_snapshots = 0\n"
        "[persistence.hot_pages]\ninterval = \"0s\"\nmin_hits = 8\n"
        "[persistence.redis]\nbatch_size = 0\npool_size = 0\n");
    ASSERT_TRUE(r) << r.error().display();
    EXPECT_EQ(r->persistence->compression_level, -1);
    EXPECT_TRUE(r->persistence->hot_pages.interval.is_zero());
    EXPECT_EQ(r->persistence->hot_pages.max_entries, 10000u);
    EXPECT_EQ(r->persistence->redis.batch_size, 0u);
    EXPECT_THAT(show_toml(*r), HasSubstr("compression_level = -1\n"));
}

TEST(PersistenceTable, RedisCredentialsNeverReachTheOutput) {
    struct Case {
        const char* url;
        const char* shown;
    };
    const Case cases[] = {
        {"redis://app:pw-7f3a@cache:6379/0", "redis://app:[REDACTED]@cache:6379/0"},
        {"redis://:pw-7f3a@cache:6379", "redis://:[REDACTED]@cache:6379"},
        {"redis://pw-7f3a@cache", "redis://[REDACTED]@cache"},
        {"redis://app:pw/7f3a@cache:6379/0", "redis://app:[REDACTED]@cache:6379/0"},
        {"redis://app:pw 7f3a@cache", "redis://app:[REDACTED]@cache"},
        {"redis://cache:6379/0?password=pw-7f3a", "redis://cache:6379/0?password=[REDACTED]"},
        {"rediss://cache.internal:6380/2", "rediss://cache.internal:6380/2"},
    };
    for (const Case& c : cases) {
        LoadResult r = load_snippet(kServer + "[persistence.redis]\nurl = \"" + c.url + "\"\n");
        ASSERT_TRUE(r) << r.error().display();
        EXPECT_EQ(r->persistence->redis.url.view(), c.url);
        const std::string toml = show_toml(*r), json = show_json(*r);
        EXPECT_THAT(toml, HasSubstr("url = \"" + std::string(c.shown) + "\"\n")) << c.url;
        EXPECT_THAT(json, HasSubstr("\"url\": \"" + std::string(c.shown) + "\"")) << c.url;
        EXPECT_THAT(toml + json, ::testing::Not(HasSubstr("7f3a"))) << c.url;
    }
}

TEST(PersistenceTable, NonDefaultValuesSurviveARoundTrip) {
    const std::string text =
        kServer +
        "[persistence]\n"
        "enabled = true\nbackend = \"redis\"\ndirectory = \"snaps\"\nstrategy = \"working_set\"\n"
        "compression = false\ncompression_level = -7\nretain_snapshots = 9\n"
        "load_on_startup = false\nsave_on_shutdown = false\nmax_snapshot_age = \"1year 2months "
        "3days\"\n"
        "[persistence.hot_pages]\nmax_entries = 1\nmin_hits = 2\ninterval = \"1500ms\"\n"
        "[persistence.working_set]\naccess_window = \"1h 30m\"\ninterval = \"7ns\"\n"
        "[persistence.tiered]\nhot_entries = 4\nmin_hits = 0\nrecent_window = \"90s\"\ninterval = "
        "\"2d\"\n"
        "[persistence.redis]\nurl = \"redis://cache:6379/1\"\nkey_prefix = \"\"\npool_size = 3\n"
        "connect_timeout = \"500ms\"\nread_write_timeout = \"1us\"\ntls = true\nbatch_size = 7\n"
        "max_load_keys = 0\n";
    std::string shown;
    LoadResult r =
        round_trip(text, shown, /*checked=*/false);  // max_snapshot_age is an inert control
    ASSERT_TRUE(r) << r.error().display();
    const std::string table = toml_table(shown, "persistence");
    for (const char* line :
         {"max_snapshot_age = \"1year 2months 3days\"\n", "interval = \"1s 500ms\"\n",
          "access_window = \"1h 30m\"\n", "interval = \"7ns\"\n", "recent_window = \"1m 30s\"\n",
          "interval = \"2days\"\n", "connect_timeout = \"500ms\"\n",
          "read_write_timeout = \"1us\"\n", "strategy = \"working_set\"\n",
          "backend = \"redis\"\n"})
        EXPECT_THAT(table, HasSubstr(line));
}

TEST(PersistenceTable, JsonFileErrorsCarryTheirPosition) {
    TempTree tree;
    LoadResult r = load_config(tree.write("corvane.json",
                                          "{\n  \"server\": {\"listeners\": [{\"address\": "
                                          "\"127.0.0.1:8080\"}]},\n  \"persistence\": {\n"
                                          "    \"redis\": {\"pool_size\": -3}\n  }\n}\n"),
                               true);
    ASSERT_FALSE(r);
    EXPECT_THAT(r.error().display(), HasSubstr("corvane.json:4:"));
    EXPECT_THAT(r.error().display(), HasSubstr("invalid value: integer `-3`, expected usize"));
}

}  // namespace
