// The built-in fingerprint patterns and the normalizer built from the
// `[query_denoiser]` settings.
#include "config/query_denoiser/fingerprint_normalizer.hpp"

#include <gtest/gtest.h>

#include "config/query_denoiser/fingerprint_patterns.hpp"

namespace corvane::config {
namespace {

TEST(BuiltinFingerprintPatterns, BuiltOnceAndCutTheirFragments) {
    auto table = builtin_fingerprint_patterns();
    ASSERT_EQ(table.size(), 6u);
    EXPECT_EQ(table.data(), builtin_fingerprint_patterns().data());
    EXPECT_EQ(table[0].regex.get(), builtin_fingerprint_patterns()[0].regex.get());
    struct Case {
        std::string body;
        std::string normalized;
    };
    const Case cases[] = {
        {R"(<script nonce="r4nd0m+/=_-X">)", R"(<script nonce="">)"},
        {R"(<script nonce='short'>)", R"(<script nonce='short'>)"},
        {"<META\n property='og:url' content=\"https://x/?a=1\">!", "!"},
        {R"(<link href="/p?a=1" REL="canonical">!)", "!"},
        {R"(<input NAME='form_key' value="abc123">)", R"(<input name="form_key" value="">)"},
        {R"(<input name="_csrf_token"  value="t0k3n">)", R"(<input name="_csrf_token" value="">)"},
        {R"(<input name="_csrf" value="t0k3n">)", R"(<input name="_csrf" value="">)"},
        {R"(<input name="_token" value="t0k3n">)", R"(<input name="_token" value="">)"},
    };
    for (const Case& c : cases) {
        std::string body = c.body;
        for (const BuiltinFingerprintPattern& p : table)
            RE2::GlobalReplace(&body, *p.regex, std::string(p.replacement));
        EXPECT_EQ(body, c.normalized) << c.body;
    }
}

std::vector<std::string> rule_patterns(const FingerprintNormalizer& n) {
    std::vector<std::string> patterns;
    for (const auto& rule : n.strip_rules()) patterns.push_back(rule.regex->pattern());
    return patterns;
}

TEST(FingerprintNormalizer, SelectsBuiltinsThenCustomPatterns) {
    const auto table = builtin_fingerprint_patterns();
    QueryDenoiserConfig config;
    config.fingerprint_max_body_bytes = 1024;
    auto all = FingerprintNormalizer::build(config);
    ASSERT_TRUE(all);
    EXPECT_EQ(all->strip_rules().size(), 6u);
    EXPECT_NE(all->pattern_set(), nullptr);
    EXPECT_EQ(all->max_body_bytes(), 1024u);

    config.fingerprint_strip_builtin = {"csrf_token", "nonce", "csrf_token"};
    config.fingerprint_strip_patterns = {"data-build=\"\\d+\""};
    auto some = FingerprintNormalizer::build(config);
    ASSERT_TRUE(some);
    EXPECT_EQ(rule_patterns(*some),
              (std::vector<std::string>{table[0].regex->pattern(), table[4].regex->pattern(),
                                        "data-build=\"\\d+\""}));
    EXPECT_EQ(some->strip_rules()[1].replacement, "name=\"_csrf\\2\" value=\"\"");
    EXPECT_EQ(some->strip_rules()[2].replacement, "");

    config.fingerprint_normalize = false;
    config.fingerprint_strip_patterns = {"("};
    auto off = FingerprintNormalizer::build(config);
    ASSERT_TRUE(off);
    EXPECT_TRUE(off->strip_rules().empty());
    EXPECT_EQ(off->pattern_set(), nullptr);
}

TEST(FingerprintNormalizer, Errors) {
    QueryDenoiserConfig config;
    config.fingerprint_strip_patterns = {"a", "b\n(", "c("};
    auto bad = FingerprintNormalizer::build(config);
    ASSERT_FALSE(bad);
    EXPECT_EQ(fmt_fingerprint_pattern_error(bad.error()),
              "fingerprint_strip_patterns[1]: invalid regex \"b\\n(\": missing ): b\n(");

    // Each fits alone; together they are over the limit.
    std::string piece;
    for (int i = 0; i < 12; ++i) piece += ".{1000}";
    config.fingerprint_strip_patterns = {"a" + piece, "b" + piece};
    auto too_large = FingerprintNormalizer::build(config);
    ASSERT_FALSE(too_large);
    EXPECT_EQ(fmt_fingerprint_pattern_error(too_large.error()),
              "fingerprint_strip_patterns[0]: invalid regex \"<RegexSet>\": Compiled regex exceeds "
              "size limit of 10485760 bytes.");
}

}  // namespace
}  // namespace corvane::config
