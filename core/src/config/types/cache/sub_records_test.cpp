// The typed sub-records inside a loaded `[cache]`: their default blocks as
// `config.show` writes them, `hit_for_pass` present once given, and errors
// that carry the path down to the offending key.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "config/engine/record.hpp"
#include "config/types/cache/cache.hpp"
#include "config/types/cache/cache_test_support.hpp"
#include "config/types/show_test_support.hpp"

using namespace corvane::config;
using namespace corvane::config::testing_support;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// Each sub-table's block in the shown `[cache]`: its header, then its record
// as written on its own (whose exact text each record's own test fixes).
std::vector<std::pair<std::string, std::string>> default_blocks() {
    const CacheConfig d;
    auto block = [](const char* name, const auto& record) {
        return std::pair<std::string, std::string>(
            std::string("cache.") + name, "[cache." + std::string(name) + "]\n" + *to_toml(record));
    };
    return {block("eviction", d.eviction),
            block("coalesce", d.coalesce),
            block("negative", d.negative),
            block("stale_if_error", d.stale_if_error),
            block("stale_while_revalidate", d.stale_while_revalidate),
            block("refresh_negative_cache", d.refresh_negative_cache),
            block("compression", d.compression),
            block("reflect", d.reflect),
            block("ban_lurker", d.ban_lurker)};
}

TEST(CacheSubRecords, DefaultBlocksAreShownAndReadBackAsDefaults) {
    LoadResult absent = load_snippet(kServer);
    ASSERT_TRUE(absent);
    const std::string toml = show_toml(*absent);
    std::string spelled_out;
    for (const auto& [name, block] : default_blocks()) {
        EXPECT_EQ(toml_block(toml, name), block);
        spelled_out += block + "\n";
    }
    EXPECT_THAT(toml, Not(HasSubstr("hit_for_pass")));
    // The blocks written out, every key at its default, read as the default record.
    LoadResult spelled = load_snippet(std::string(kServer) + spelled_out);
    ASSERT_TRUE(spelled) << spelled.error().display();
    EXPECT_TRUE(spelled->cache == CacheConfig{});
    const std::string json = show_json(*absent);
    EXPECT_EQ(json_at(json, {"cache", "reflect", "auto_disable_after"}), "\"1day\"");
    EXPECT_EQ(json_at(json, {"cache", "compression", "min_size"}), "\"1.0 KiB\"");
    EXPECT_EQ(json_at(json, {"cache", "eviction"}), *to_json(EvictionConfig{}));
}

TEST(CacheSubRecords, HitForPassIsPresentOnceGiven) {
    struct Case {
        std::string snippet;
        std::optional<RefreshNegativeCacheConfig> want;
    };
    const Case cases[] = {
        {"[cache]\n", std::nullopt},
        {"[cache.hit_for_pass]\n", RefreshNegativeCacheConfig{}},
        {"[cache]\nhit_for_pass = []\n", RefreshNegativeCacheConfig{}},
        {"[cache]\nhit_for_pass = { error_ttl = \"1m\" }\n",
         RefreshNegativeCacheConfig{.error_ttl = Duration::from_secs(60)}},
    };
    for (const Case& c : cases) {
        std::string shown;
        LoadResult r = round_trip(std::string(kServer) + c.snippet, shown);
        ASSERT_TRUE(r) << c.snippet << r.error().display();
        EXPECT_TRUE(r->cache.hit_for_pass == c.want) << c.snippet;
        EXPECT_TRUE(r->cache.refresh_negative_cache == RefreshNegativeCacheConfig{}) << c.snippet;
        const std::string json = show_json(*r);
        if (!c.want) {
            EXPECT_THAT(shown + json, Not(HasSubstr("hit_for_pass"))) << c.snippet;
            continue;
        }
        // Written right after refresh_negative_cache, in both syntaxes.
        EXPECT_THAT(shown,
                    HasSubstr("error_ttl = \"30s\"\n\n[cache.hit_for_pass]\nenabled = true\n"))
            << c.snippet;
        EXPECT_THAT(json, HasSubstr("\"error_ttl\": \"30s\"\n    },\n    \"hit_for_pass\": {\n"))
            << c.snippet;
    }
}

TEST(CacheSubRecords, ErrorsCarryThePathToTheKey) {
    struct Case {
        const char* snippet;
        const char* path;
        const char* message;
    };
    const Case cases[] = {
        {"[cache.eviction]\npolicy = \"LRU\"\n", "cache.eviction.policy",
         "unknown variant `LRU`, expected one of `lru`, `lfu`, `tinylfu`"},
        {"[cache]\nstale_while_revalidate = false\n", "cache.stale_while_revalidate",
         "invalid type: boolean `false`, expected struct StaleWhileRevalidateConfig"},
        {"[cache.hit_for_pass]\nttl = \"1m\"\n", "cache.hit_for_pass",
         "unknown field `ttl`, expected one of `enabled`, `redirect_ttl`, `error_ttl`"},
        {"[cache]\nnegative = [true, \"1m\", [404, -1]]\n", "cache.negative.status_codes",
         "invalid value: integer `-1`, expected u16"},
        {"[cache.ban_lurker]\nbatch_size = 1.5\n", "cache.ban_lurker.batch_size",
         "invalid type: floating point `1.5`, expected usize"},
    };
    for (const Case& c : cases) {
        auto doc = parse_toml(std::string(kServer) + c.snippet);
        ASSERT_TRUE(doc) << c.snippet;
        ReadResult<Config> r = Config::deserialize_toml(*doc);
        ASSERT_FALSE(r) << c.snippet;
        EXPECT_EQ(r.error().dotted_path(), c.path) << c.snippet;
        EXPECT_EQ(r.error().message, c.message) << c.snippet;
        EXPECT_THAT(load_error(std::string(kServer) + c.snippet), HasSubstr(c.message))
            << c.snippet;
    }
}

}  // namespace
