// Configured patterns held to the engine limits: group nesting measured on
// the text, the memory budget passed to RE2, RE2's own texts unchanged.
#include "config/engine/regex_check.hpp"

#include <gtest/gtest.h>

#include "config/engine/regex_engine.hpp"

namespace corvane::config {
namespace {

// The check's own text of a refusal (inside "Configuration validation
// failed: "), or "" when the pattern compiled.
std::string failure_of(const std::optional<ConfigError>& r) {
    const std::string prefix = "Configuration validation failed: ";
    if (!r) return "";
    EXPECT_EQ(r->kind, ConfigErrorKind::Validation);
    return r->text.starts_with(prefix) ? r->text.substr(prefix.size()) : "<" + r->text + ">";
}

std::string nested(size_t depth) { return std::string(depth, '(') + "a" + std::string(depth, ')'); }

TEST(RegexGroupDepth, CountsOnlyRealGroups) {
    const std::pair<std::string, size_t> cases[] = {
        {"", 0},
        {"a(b)(c(d))", 2},
        {"(?i)(?:a(?P<n>b))", 2},
        {"\\(\\(\\((a)", 1},     // escaped parentheses
        {"[(][^(]()[]()]", 1},   // in classes, also a leading "]"
        {"[[:alpha:](](x)", 1},  // a named class inside a class
        {"\\Q(((\\E(a)", 1},     // a literal run
        {"\\Q((((", 0},          // a literal run to the end
        {"(a))((b", 2},          // unbalanced: RE2 reports it
    };
    for (const auto& [pattern, depth] : cases)
        EXPECT_EQ(regex_group_depth(pattern), depth) << pattern;
}

TEST(ValidationRegexLimits, NestingAndSize) {
    EXPECT_EQ(failure_of(compile_validation_regex(nested(250), "x")), "");
    EXPECT_EQ(
        failure_of(compile_validation_regex(nested(251), "rate_limit.rules[0].matcher.path_regex")),
        "Invalid regex in rate_limit.rules[0].matcher.path_regex: expression nests groups deeper "
        "than 250 "
        "levels");
    // Nesting is judged before anything else in the text.
    EXPECT_EQ(failure_of(compile_validation_regex(std::string(300, '('), "x")),
              "Invalid regex in x: expression nests groups deeper than 250 levels");
    // A program beyond the budget fails with the engine's own text.
    EXPECT_EQ(failure_of(compile_validation_regex("\\pL{800}", "x")),
              "Invalid regex in x: Compiled regex exceeds size limit of 10485760 bytes.");
}

}  // namespace
}  // namespace corvane::config
