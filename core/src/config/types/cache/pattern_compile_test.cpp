#include "config/types/cache/pattern_compile.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <re2/re2.h>

#include "config/types/cache/bot_ttl.hpp"
#include "config/types/cache/key.hpp"

using namespace corvane::config;
using ::testing::StartsWith;

namespace {

TEST(KeyPatternCompile, AllOrNothing) {
    CacheKeyConfig key;
    EXPECT_EQ(compile_cache_key_patterns(key), std::nullopt);
    EXPECT_TRUE(key.compiled_pass_patterns.empty() && key.bypass_cookies_lower.empty());

    key.pass_patterns = {"^/api/", "\\.json$"};
    key.bypass_cookies = {"NoCache", "nocache", "SESSION_ÄB", "x-Y"};
    ASSERT_EQ(compile_cache_key_patterns(key), std::nullopt);
    ASSERT_EQ(key.compiled_pass_patterns.size(), 2u);
    // Folding touches A-Z only; the list itself stays as written.
    EXPECT_EQ(key.bypass_cookies_lower, (std::set<std::string>{"nocache", "session_Äb", "x-y"}));
    EXPECT_EQ(key.bypass_cookies.size(), 4u);
    // As written: no flag added, no anchor added.
    EXPECT_TRUE(RE2::PartialMatch("/api/v1", *key.compiled_pass_patterns[0]));
    EXPECT_FALSE(RE2::PartialMatch("/API/v1", *key.compiled_pass_patterns[0]));
    EXPECT_TRUE(RE2::PartialMatch("/x/data.json", *key.compiled_pass_patterns[1]));

    // A bad entry leaves both derived fields as they were.
    const auto before = key.compiled_pass_patterns;
    key.pass_patterns = {"^/ok", "(", "["};
    key.bypass_cookies = {"Other"};
    auto error = compile_cache_key_patterns(key);
    ASSERT_TRUE(error);
    EXPECT_THAT(*error, StartsWith("Invalid pass_pattern regex '(': "));
    EXPECT_GT(error->size(), std::string("Invalid pass_pattern regex '(': ").size());
    EXPECT_EQ(key.compiled_pass_patterns, before);
    EXPECT_EQ(key.bypass_cookies_lower, (std::set<std::string>{"nocache", "session_Äb", "x-y"}));
}

TEST(BotPatternCompile, CaseInsensitiveAndStopsAtTheFirstFailure) {
    std::vector<BotTtlRule> rules = {{"Spider", Duration::from_secs(1), nullptr},
                                     {"crawl(er)?", Duration::from_secs(1), nullptr}};
    ASSERT_EQ(compile_bot_ttl_patterns(rules), std::nullopt);
    for (const char* agent : {"spider", "SPIDER", "a Spider bot"})
        EXPECT_TRUE(RE2::PartialMatch(agent, *rules[0].compiled_pattern)) << agent;
    EXPECT_TRUE(RE2::PartialMatch("CRAWLER", *rules[1].compiled_pattern));
    std::vector<BotTtlRule> none;
    EXPECT_EQ(compile_bot_ttl_patterns(none), std::nullopt);

    auto old = rules[1].compiled_pattern;
    std::vector<BotTtlRule> mixed = {
        {"ok", {}, nullptr}, {"(", {}, nullptr}, {"later", {}, nullptr}, {"[", {}, nullptr}};
    mixed[1].compiled_pattern = old;
    auto error = compile_bot_ttl_patterns(mixed);
    ASSERT_TRUE(error);
    // The pattern as written, without the added "(?i)".
    EXPECT_THAT(*error, StartsWith("Invalid bot TTL regex pattern '(': "));
    EXPECT_TRUE(mixed[0].compiled_pattern);
    EXPECT_EQ(mixed[1].compiled_pattern, old);
    EXPECT_FALSE(mixed[2].compiled_pattern);
}

}  // namespace
