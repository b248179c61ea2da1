// The engine limits: group nesting, and the size of a pattern and of a set.
#include <gtest/gtest.h>

#include "config/validate/regex_engine.hpp"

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

}  // namespace
}  // namespace corvane::config
