#include "config/engine/json_reader.hpp"

#include <gtest/gtest.h>

#include "config/engine/toml_reader.hpp"

namespace corvane::config {
namespace {

TEST(JsonReader, ReadsEveryKindWithPositions) {
    auto doc = parse_json(
        "{\n  \"a\": [1, -2, 18446744073709551615, 1.5e3, true, null],\n  \"b\": "
        "\"x\\u00e9\\ud83d\\ude00\"\n}");
    ASSERT_TRUE(doc) << doc.error().text();
    const Value& root = *doc;
    ASSERT_TRUE(root.is_table());
    EXPECT_EQ(root.pos, (Position{1, 1}));
    EXPECT_EQ(root.end, (Position{4, 1}));
    const Value& a = root.members()[0].value;
    EXPECT_EQ(root.members()[0].key_pos, (Position{2, 3}));
    EXPECT_EQ(root.members()[0].key_end, (Position{2, 5}));
    ASSERT_EQ(a.items().size(), 6u);
    EXPECT_EQ(a.items()[0].as_int(), 1);
    EXPECT_EQ(a.items()[0].pos, (Position{2, 9}));
    EXPECT_EQ(a.items()[1].as_int(), -2);
    EXPECT_EQ(a.items()[2].kind(), Kind::UInt);
    EXPECT_EQ(a.items()[2].as_uint(), UINT64_MAX);
    EXPECT_EQ(a.items()[3].as_float(), 1500.0);
    EXPECT_EQ(a.items()[3].end, (Position{2, 42}));
    EXPECT_TRUE(a.items()[4].as_bool());
    EXPECT_TRUE(a.items()[5].is_null());
    EXPECT_EQ(root.find("b")->as_string(), "x\xC3\xA9\xF0\x9F\x98\x80");
}

TEST(JsonReader, KeepsRepeatedKeysInTextOrder) {
    auto doc = parse_json(R"({"z": 1, "a": 2, "z": 3})");
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->members().size(), 3u);
    EXPECT_EQ(doc->members()[0].key, "z");
    EXPECT_EQ(doc->members()[2].key, "z");
    EXPECT_EQ(doc->find("z")->as_int(), 3);  // last one wins for lookups
}

TEST(JsonReader, RefusesBrokenTextAtTheStoppingPoint) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"", "EOF while parsing a value at line 1 column 0"},
        {"[1, 2,]", "trailing comma at line 1 column 7"},
        {"{\"a\": 1,\n}", "trailing comma at line 2 column 1"},
        {"{\"a\" 1}", "expected `:` at line 1 column 6"},
        {"[1 2]", "expected `,` or `]` at line 1 column 4"},
        {"{\"a\": 1 \"b\"}", "expected `,` or `}` at line 1 column 9"},
        {"{a: 1}", "key must be a string at line 1 column 2"},
        {"[tru]", "expected ident at line 1 column 5"},
        {"[01]", "invalid number at line 1 column 3"},
        {"[-]", "invalid number at line 1 column 3"},
        {"[1.]", "invalid number at line 1 column 4"},
        {"1e999", "number out of range at line 1 column 5"},
        {"\"a\\qb\"", "invalid escape at line 1 column 4"},
        {"\"a\nb\"",
         "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},
        {"\"abc", "EOF while parsing a string at line 1 column 4"},
        {"\"\\udc00\"", "lone leading surrogate in hex escape at line 1 column 7"},
        {"\"\xff\"", "invalid unicode code point at line 1 column 2"},
        {"[1", "EOF while parsing a list at line 1 column 2"},
        {"{\"a\": 1", "EOF while parsing an object at line 1 column 7"},
        {"{} x", "trailing characters at line 1 column 4"},
        {"/", "expected value at line 1 column 1"},
    };
    for (const Case& c : cases) {
        auto doc = parse_json(c.text);
        ASSERT_FALSE(doc) << c.text;
        EXPECT_EQ(doc.error().text(), c.error) << c.text;
    }
}

TEST(JsonReader, TrailingCommaCanBeFlaggedInstead) {
    auto doc = parse_json("{\"a\": [1, 2, ], }", {.accept_trailing_commas = true});
    ASSERT_TRUE(doc) << doc.error().text();
    EXPECT_TRUE(doc->trailing_comma);
    EXPECT_TRUE(doc->find("a")->trailing_comma);
    EXPECT_EQ(doc->find("a")->items().size(), 2u);
}

TEST(JsonReader, LimitsNestingDepth) {
    std::string ok(128, '[');
    ok += std::string(128, ']');
    EXPECT_TRUE(parse_json(ok));
    std::string deep(129, '[');
    deep += std::string(129, ']');
    auto doc = parse_json(deep);
    ASSERT_FALSE(doc);
    EXPECT_EQ(doc.error().message, "recursion limit exceeded");
    // A hostile nesting depth fails cleanly, without exhausting the stack.
    EXPECT_FALSE(parse_json(std::string(1'000'000, '[')));
}

TEST(TomlReader, BuildsSortedPositionedTree) {
    auto doc = parse_toml(
        "zeta = 1\nalpha = \"x\"\nwhen = 1979-05-27T07:32:00Z\n\n[t]\nlist = [1.5, true]\n");
    ASSERT_TRUE(doc) << doc.error().text();
    const auto& m = doc->members();
    ASSERT_EQ(m.size(), 4u);
    EXPECT_EQ(m[0].key, "alpha");
    EXPECT_EQ(m[1].key, "t");
    EXPECT_EQ(m[2].key, "when");
    EXPECT_EQ(m[3].key, "zeta");
    EXPECT_EQ(m[0].value.pos, (Position{2, 9}));
    EXPECT_TRUE(m[2].value.is_datetime());
    EXPECT_EQ(m[2].value.as_string(), "1979-05-27T07:32:00Z");
    const Value& list = *m[1].value.find("list");
    EXPECT_EQ(list.items()[0].as_float(), 1.5);
    EXPECT_TRUE(list.items()[1].as_bool());
    EXPECT_EQ(m[3].value.as_int(), 1);
}

TEST(TomlReader, ReportsSyntaxErrorsWithPosition) {
    auto doc = parse_toml("a = 1\na = 2\n");
    ASSERT_FALSE(doc);
    EXPECT_EQ(doc.error().pos.line, 2u);
    EXPECT_FALSE(doc.error().message.empty());
}

TEST(TomlReader, BoundsNestingOfDottedKeysAndHeaders) {
    auto dotted = [](size_t n) {
        std::string key = "a";
        for (size_t i = 1; i < n; ++i) key += ".a";
        return key;
    };
    // Arrays of tables within arrays of tables: each header component is an
    // array and its last table, twice the levels that the text shows.
    auto arrays_of_tables = [&](size_t n) {
        std::string text;
        for (size_t i = 1; i <= n; ++i) text += "[[" + dotted(i) + "]]\n";
        return text;
    };
    // The root and 127 tables: the deepest tree accepted, as in JSON.
    for (const std::string& text :
         {dotted(128) + " = 1\n", "[" + dotted(127) + "]\nx = 1\n",
          "x = " + std::string(127, '[') + std::string(127, ']') + "\n", arrays_of_tables(63)})
        EXPECT_TRUE(parse_toml(text)) << text.substr(0, 40);
    // Deeper trees, and depths the parser itself could not survive, in every shape.
    for (const std::string& text :
         {dotted(129) + " = 1\n", dotted(12000) + " = 1\n", dotted(100000) + " = 1\n",
          "x = 1\n[" + dotted(12000) + "]\n", "[[" + dotted(200) + "]]\n",
          "[" + dotted(100) + "]\n" + dotted(40) + " = 1\n", "x = {" + dotted(200) + " = 1}\n",
          "x = " + std::string(200, '[') + std::string(200, ']') + "\n",
          "s = \"\"\"\n[x]\n\"\"\"\n" + dotted(300) + " = 2\n", arrays_of_tables(64)}) {
        auto doc = parse_toml(text);
        ASSERT_FALSE(doc) << text.substr(0, 40);
        EXPECT_EQ(doc.error().message,
                  "recursion limit exceeded: tables and arrays nest deeper than 128 levels")
            << text.substr(0, 40);
        EXPECT_GE(doc.error().pos.line, 1u);
    }
    // Strings are skipped: a multi-line string may hold what looks like deep keys.
    EXPECT_TRUE(
        parse_toml("s = \"\"\"\n" + dotted(300) + " = 1\n\"\"\"\nt = '" + dotted(300) + "'\n"));
}

}  // namespace
}  // namespace corvane::config
