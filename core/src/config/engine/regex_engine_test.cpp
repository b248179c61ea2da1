// The engine limits: group nesting, and the size of a pattern and of a set.
#include "config/engine/regex_engine.hpp"

#include <gtest/gtest.h>

namespace corvane::config {
namespace {

std::string nested(size_t depth, std::string_view open = "(") {
    std::string p;
    for (size_t i = 0; i < depth; ++i) p += open;
    p += "a";
    return p + std::string(depth, ')');
}

// Each repetition of ".{1000}" is some 8,000 instructions.
std::string long_pattern(int pieces) {
    std::string p;
    for (int i = 0; i < pieces; ++i) p += ".{1000}";
    return p;
}

TEST(RegexEngine, NestingLimit) {
    std::string error;
    EXPECT_TRUE(compile_regex(nested(250), &error));
    EXPECT_TRUE(compile_regex(nested(250, "(?:"), &error));
    EXPECT_FALSE(compile_regex(nested(251, "(?:"), &error));
    EXPECT_EQ(error, "expression nests groups deeper than 250 levels");
    // Escaped parentheses and those inside classes are no groups.
    std::string escaped;
    for (int i = 0; i < 300; ++i) escaped += "\\(";
    EXPECT_TRUE(compile_regex(escaped + "[(((]" + nested(250), &error)) << error;
    EXPECT_TRUE(compile_regex("[]((]" + nested(250), &error)) << error;
}

TEST(RegexEngine, EngineTextsPassThrough) {
    std::string error;
    EXPECT_FALSE(compile_regex("a)", &error));
    EXPECT_EQ(error, "unexpected ): a)");
    EXPECT_FALSE(compile_regex(long_pattern(200), &error));
    EXPECT_EQ(error, "Compiled regex exceeds size limit of 10485760 bytes.");
}

TEST(RegexEngine, SetHeldToTheLimitAsAWhole) {
    std::string error;
    const std::string a = "a" + long_pattern(12), b = "b" + long_pattern(12);
    ASSERT_TRUE(compile_regex(a, &error)) << error;
    EXPECT_TRUE(compile_regex_set({a}, &error)) << error;
    EXPECT_FALSE(compile_regex_set({a, b}, &error));
    EXPECT_EQ(error, "Compiled regex exceeds size limit of 10485760 bytes.");
}

TEST(RegexEngine, LeanCompileFallsBackToTheFullBudget) {
    // Too large for the lean first try, within the size limit: compiled as
    // the full budget compiles it.
    const std::string big = long_pattern(12);
    std::string error;
    auto full = compile_regex(big, &error);
    ASSERT_TRUE(full) << error;
    RE2::Options defaults;
    defaults.set_log_errors(false);
    auto lean = compile_lean(big, defaults);
    ASSERT_TRUE(lean->ok()) << lean->error();
    EXPECT_EQ(lean->ProgramSize(), full->ProgramSize());
    // A refusal is that of the options given.
    EXPECT_EQ(compile_lean(long_pattern(200), defaults)->error_code(), RE2::ErrorPatternTooLarge);
    EXPECT_EQ(compile_lean("a)", defaults)->error(), "unexpected ): a)");
}

TEST(RegexBudget, RefusesTheChargeThatPassesTheLimit) {
    std::string error;
    auto re = compile_regex(".{100}", &error);
    ASSERT_TRUE(re) << error;
    const size_t one = compiled_size(*re);
    ASSERT_GT(one, 100u);

    RegexBudget budget(2 * one);
    EXPECT_EQ(budget.charge(*re, "k[0]"), std::nullopt);
    EXPECT_EQ(budget.charge(*re, "k[1]"), std::nullopt);  // exactly at the limit
    EXPECT_EQ(budget.charge(*re, "logging.request.redact_patterns[2]"),
              "Compiled regexes of one configuration exceed the total size limit of " +
                  std::to_string(2 * one) + " bytes at logging.request.redact_patterns[2].");
}

TEST(RegexBudget, ScopesChargeTheInnermostAndNothingOutsideOne) {
    std::string error;
    auto re = compile_regex(".{100}", &error);
    ASSERT_TRUE(re) << error;
    EXPECT_EQ(charge_regex_budget(*re, "k"), std::nullopt);  // no scope: not counted

    RegexTotalLimitForTests limit(compiled_size(*re));
    RegexBudgetScope outer;
    EXPECT_EQ(charge_regex_budget(*re, "k"), std::nullopt);
    {
        RegexBudgetScope inner;  // a fresh total
        EXPECT_EQ(charge_regex_budget(*re, "k"), std::nullopt);
        EXPECT_EQ(inner.budget().used(), compiled_size(*re));
    }
    EXPECT_NE(charge_regex_budget(*re, "k"), std::nullopt);  // the outer total again
}

}  // namespace
}  // namespace corvane::config
