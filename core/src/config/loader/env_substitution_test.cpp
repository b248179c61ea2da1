/*
 * Table-driven checks of substitute_env_vars for TOML and JSON text. Each case gives an input and
 * a map that lookup_in turns into the lookup, plus either the expected text or the expected error
 * display. The cases cover escaping per string kind, literal-string refusals, comments left
 * untouched, control characters, unset and invalid values, and forms that are not placeholders. A
 * separate test follows find_comment_start across lines to check that string state carries over.
 */
#include "config/loader/env_substitution.hpp"

#include <gtest/gtest.h>

#include <map>

using namespace corvane;
using namespace corvane::config;

namespace {

// `expected` holds the output text or, when `fails` is set, the error's display().
struct Case {
    const char* name;
    std::string input;
    TextKind kind;
    std::map<std::string, std::string> env;
    std::string expected;  // the text, or the error display when `fails`
    bool fails = false;
};

// Captures the map by reference, so the map must outlive the lookup; the cases live in static
// storage.
EnvLookup lookup_in(const std::map<std::string, std::string>& env) {
    return [&env](const std::string& n) -> std::optional<std::string> {
        auto it = env.find(n);
        if (it == env.end()) return std::nullopt;
        return it->second;
    };
}

// These texts are compared exactly against display(), including the "Failed to parse
// configuration: " prefix.
const std::string kLiteralRefusal =
    "Failed to parse configuration: Environment variable 'V' contains a single quote, which would "
    "end the "
    "TOML literal string ('...') it is substituted into: a literal string has no escape sequences, "
    "so the "
    "value cannot be written there. Refusing to substitute. Put the placeholder in a double-quoted "
    "string "
    "instead (\"${V}\"), where the value is escaped.";
const std::string kMultiRefusal =
    "Failed to parse configuration: Environment variable 'V' contains three single quotes in a "
    "row, which "
    "would end the TOML multi-line literal string ('''...''') it is substituted into: a literal "
    "string has "
    "no escape sequences, so the value cannot be written there. Refusing to substitute. Put the "
    "placeholder "
    "in a double-quoted string instead (\"${V}\"), where the value is escaped.";
const std::string kControl =
    "Failed to parse configuration: Environment variable 'V' contains newlines or control "
    "characters, "
    "which could inject arbitrary config. Refusing to substitute.";

const auto T = TextKind::Toml;
const auto J = TextKind::Json;

// In TOML basic strings, valid escapes such as \n and \x41 are kept and stray backslashes are
// doubled, while JSON doubles \x41 and keeps \/. Before a closing ''', "x'" and "x''" fit but
// "x'''" does not. Comments keep unset placeholders, yet a JSON block comment counts as code. A
// control character wins over an earlier unset name.
const Case kCases[] = {
    {"bare_toml", "port = ${PORT}\n", T, {{"PORT", "8080"}}, "port = 8080\n"},
    {"bare_json", "{\"port\": ${PORT}}", J, {{"PORT", "8080"}}, "{\"port\": 8080}"},
    {"basic_quotes", "a = \"${V}\"", T, {{"V", "x\"y\"z"}}, "a = \"x\\\"y\\\"z\""},
    {"tab_toml", "a = \"${V}\"", T, {{"V", "a\tb"}}, "a = \"a\tb\""},
    {"tab_json", "{\"a\": \"${V}\"}", J, {{"V", "a\tb"}}, "{\"a\": \"a\\tb\"}"},
    {"escape_kept", "a = \"${V}\"", T, {{"V", "x\\ny"}}, "a = \"x\\ny\""},
    {"stray_backslash", "a = \"${V}\"", T, {{"V", "x\\qy\\"}}, "a = \"x\\\\qy\\\\\""},
    {"hex_toml_only", "a = \"${V}\"", T, {{"V", "\\x41"}}, "a = \"\\x41\""},
    {"hex_json_doubled", "[\"${V}\"]", J, {{"V", "\\x41"}}, "[\"\\\\x41\"]"},
    {"slash_json_only", "[\"${V}\", '${V}']", J, {{"V", "\\/"}}, "[\"\\/\", '\\/']"},
    {"slash_toml_doubled", "a = \"${V}\"", T, {{"V", "\\/"}}, "a = \"\\\\/\""},
    {"literal_ok", "a = '${V}'", T, {{"V", "plain"}}, "a = 'plain'"},
    {"literal_refused", "a = '${V}'", T, {{"V", "it's"}}, kLiteralRefusal, true},
    {"literal_json_unchecked", "['${V}']", J, {{"V", "it's"}}, "['it's']"},
    {"multi_literal_one_quote", "a = '''${V}'''", T, {{"V", "x'"}}, "a = '''x''''"},
    {"multi_literal_two_quotes", "a = '''${V}'''", T, {{"V", "x''"}}, "a = '''x'''''"},
    {"multi_literal_ends_three", "a = '''${V}'''", T, {{"V", "x'''"}}, kMultiRefusal, true},
    {"multi_literal_inner_three", "a = '''${V}'''", T, {{"V", "a'''b"}}, kMultiRefusal, true},
    {"multi_literal_second_line", "a = '''\n${V}'''", T, {{"V", "a'''b"}}, kMultiRefusal, true},
    {"multi_basic_second_line",
     "a = \"\"\"\nx ${V}\n\"\"\"",
     T,
     {{"V", "q\""}},
     "a = \"\"\"\nx q\\\"\n\"\"\""},
    {"hash_comment_untouched", "# ${UNSET}\na = 1", T, {}, "# ${UNSET}\na = 1"},
    {"slash_comment_untouched", "{\"a\": 1} // ${UNSET}", J, {}, "{\"a\": 1} // ${UNSET}"},
    {"hash_inside_string", "a = \"#${V}\" # ${UNSET}", T, {{"V", "x"}}, "a = \"#x\" # ${UNSET}"},
    {"block_comment_is_code", "/* ${V} */ {}", J, {{"V", "x"}}, "/* x */ {}"},
    {"block_comment_unset", "/* ${A} */ {}", J, {}, "Environment variable not found: A", true},
    {"two_unset",
     "a = \"${A}\"\nb = ${B}\nc = ${A}",
     T,
     {},
     "Environment variable not found: A, B, A",
     true},
    {"control_beats_missing", "a = ${A}\n\n\n\nb = ${V}", T, {{"V", "x\ny"}}, kControl, true},
    {"carriage_return_refused", "a = \"${V}\"", T, {{"V", "x\ry"}}, kControl, true},
    {"c1_control_refused", "a = \"${V}\"", T, {{"V", "x\xC2\x85y"}}, kControl, true},
    {"invalid_utf8_is_unset",
     "a = \"${V}\"",
     T,
     {{"V", "\xFF"}},
     "Environment variable not found: V",
     true},
    {"empty_value", "a = \"${V}\"", T, {{"V", ""}}, "a = \"\""},
    {"double_dollar", "a = \"$${V}\"", T, {{"V", "x"}}, "a = \"$x\""},
    {"backslash_before_dollar", "a = \"\\${V}\"", T, {{"V", "x"}}, "a = \"\\x\""},
    {"value_not_rescanned", "a = \"${V}\"", T, {{"V", "${W}"}}, "a = \"${W}\""},
    {"not_placeholders", "a = \"$ ${} ${a-b} $x\"", T, {}, "a = \"$ ${} ${a-b} $x\""},
    {"unicode_name", "a = ${ÄB_1}", T, {{"ÄB_1", "7"}}, "a = 7"},
    {"line_endings_kept", "a = 1\r\nb = 2\r\n\n", T, {}, "a = 1\r\nb = 2\r\n\n"},
};

class Substitution : public ::testing::TestWithParam<Case> {};

// Runs substitute_env_vars with the case's map and compares either the text or the error display.
TEST_P(Substitution, Produces) {
    const Case& c = GetParam();
    auto result = substitute_env_vars(c.input, c.kind, lookup_in(c.env));
    if (c.fails) {
        // On an unexpected success, the produced text is printed.
        ASSERT_FALSE(result) << *result;
        EXPECT_EQ(result.error().display(), c.expected);
    } else {
        ASSERT_TRUE(result) << result.error().display();
        EXPECT_EQ(*result, c.expected);
    }
}

// Each instance is named after its case, so names must hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, Substitution, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// find_comment_start returns the offset where the comment begins, or the line length when there is
// none, and updates st for the next line.
TEST(CommentStart, FollowsStringsAcrossLines) {
    MultilineState st;
    EXPECT_EQ(find_comment_start("a = \"x#y\" # note", st), 10u);
    EXPECT_EQ(find_comment_start("u = \"http://h\" // note", st), 15u);
    EXPECT_EQ(find_comment_start("u = 'a' // b", st), 8u);
    EXPECT_EQ(find_comment_start("s = \"\"\"open # text", st), 18u);
    EXPECT_EQ(st.quote, '"');
    // The line starts inside the """ string opened above, so the first # is string text; the
    // string closes at offset 12 and the comment starts at 16.
    EXPECT_EQ(find_comment_start("in # string \"\"\" # out", st), 16u);
    EXPECT_EQ(st.quote, 0);
    EXPECT_EQ(find_comment_start("a = '''x''' # c", st), 12u);
    EXPECT_EQ(st.quote, 0);
    // A single-line string left open at the line end has no comment, so the result is the length
    // 32, and its state does not carry into the next line.
    EXPECT_EQ(find_comment_start("a = \"unterminated # still string", st), 32u);
    EXPECT_EQ(st.quote, 0);
    // A lone / is division, not a comment, so the whole line of length 9 is code.
    EXPECT_EQ(find_comment_start("a = 1 / 2", st), 9u);
}

}  // namespace
