#include "util/unicode_space.hpp"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(TrimUnicodeWhitespace, StripsEveryKindOfSpaceAtBothEnds) {
    struct Case {
        std::string_view in, out;
    } cases[] = {
        {"", ""},
        {" \t\r\n", ""},
        {"  a b  ", "a b"},
        {"\xC2\xA0x\xE3\x80\x80", "x"},      // no-break space, ideographic space
        {"\xE2\x80\xA8x\xE2\x80\x89", "x"},  // line separator, thin space
        {"x\xE2\x80\x8B", "x\xE2\x80\x8B"},  // zero-width space is not white space
        {"\xC3\xA9 ", "\xC3\xA9"},           // a multi-byte letter before a space
        {"\xFF ", "\xFF"},                   // invalid bytes stay
        {" \x80", "\x80"},
    };
    for (const auto& c : cases) EXPECT_EQ(trim_unicode_whitespace(c.in), c.out) << c.in;
}

TEST(ContainsUnicodeWhitespace, FindsSpaceAnywhereByProperty) {
    struct Case {
        std::string_view in;
        bool space;
    } cases[] = {
        {"", false},
        {"api-1.internal", false},
        {"a b", true},
        {"ab\t", true},
        {"a\xC2\xA0"
         "b",
         true},  // no-break space
        {"a\xE2\x80\xAF"
         "b",
         true},                   // narrow no-break space
        {"a\xE3\x80\x80", true},  // ideographic space
        {"a\xE2\x80\x8B"
         "b",
         false},              // zero-width space is not white space
        {"\xFF\xA0", false},  // invalid bytes are text
        {"\xC2", false},      // a cut sequence is text
    };
    for (const auto& c : cases) EXPECT_EQ(contains_unicode_whitespace(c.in), c.space) << c.in;
}

}  // namespace
}  // namespace corvane
