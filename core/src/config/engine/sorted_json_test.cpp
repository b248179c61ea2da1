#include "config/engine/sorted_json.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "config/engine/json_reader.hpp"
#include "config/engine/writers.hpp"

namespace corvane::config {
namespace {

// What the text must be: the value tree with every table's members in byte
// order of their keys, the last of a repeated key kept, written by write_json.
Value sorted_tree(const Value& v) {
    if (v.is_array()) {
        Value out = Value::array();
        for (const Value& item : v.items()) out.push(sorted_tree(item));
        return out;
    }
    if (!v.is_table()) return v;
    Value out = Value::table();
    for (const Member& m : v.members()) out.set(m.key, sorted_tree(m.value));
    std::stable_sort(out.members().begin(), out.members().end(),
                     [](const Member& a, const Member& b) { return a.key < b.key; });
    return out;
}

std::string written(const SortedJson& doc) {
    std::string out;
    doc.write([&](std::string_view piece) { out += piece; });
    return out;
}

TEST(SortedJson, WritesTheSortedTreeText) {
    std::string large = "[";
    for (int i = 0; i < 8000; ++i)
        large += (i ? "," : "") + std::string(R"({"z":[1,{}],"a":"\u00e9x","m":{"k":)") +
                 std::to_string(i) + "}}";
    large += "]";
    // More distinct keys than are stored once, some of them long, each used
    // twice: the shared ones and the others must read back alike.
    std::string many_keys = "[";
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 5000; ++i)
            many_keys += std::string(round || i ? "," : "") + "{\"key" + std::to_string(i) +
                         (i % 7 == 0 ? std::string(70, 'x') : "") + "\":" + std::to_string(i) + "}";
    }
    many_keys += "]";
    // Numbers of every size, negative ones too, nested: the held bytes run
    // over several blocks, and values and container ends straddle them.
    std::string numbers = "[";
    for (int64_t i = 0; i < 120000; ++i)
        numbers += (i ? "," : "") + std::string(i % 5000 == 0 ? "[{\"n\":[]}," : "") +
                   std::to_string((i % 3 == 1 ? -1 : 1) * i * i * (i % 7)) +
                   (i % 5000 == 0 ? "]" : "");
    numbers += "]";
    const std::string texts[] = {
        R"({"b": 1, "a": {"d": [true, false, null], "c": {}}, "A": []})",
        R"({"k": {"x": 1}, "j": 0, "k": "last wins", "k2": 2})",
        R"({"k": 1, "k": {"deep": [1]}, "a": 0})",
        R"({"é": 1, "z": 2, "\u00e9\n": 3, "e\u0301": 4, "": 5, "\"q\"": 6})",
        R"(["tab\there", "\u001b[31m", "\ud83d\ude00", "\/", "caf\u00e9", "bad\u0080"])",
        R"([0, -0, 1.0, 1.50, -2.5e-7, 1e300, 1E2, 18446744073709551615,
            18446744073709551616, -9223372036854775808, 9223372036854775808, 1e-400])",
        R"( "just a string" )",
        "42",
        "{}",
        "[[], [[]], {\"a\": {}}]",
        "\n{\r\n\t\"x\" : [ 1 , 2 ]\n}\n",
        large,
        many_keys,
        numbers,
    };
    for (const std::string& text : texts) {
        auto doc = SortedJson::parse(text);
        ASSERT_TRUE(doc) << doc.error().text();
        auto tree = parse_json(text);
        ASSERT_TRUE(tree);
        EXPECT_EQ(written(*doc), write_json(sorted_tree(*tree))) << text.substr(0, 200);
    }
}

TEST(SortedJson, RefusesAsTheReaderDoes) {
    std::string deep(129, '[');
    deep += std::string(129, ']');
    const std::string_view texts[] = {
        "",          "  \n",        "{",
        "[1,]",      R"({"a":1,})", R"({"a" 1})",
        R"({1: 2})", "[1 2]",       "{\"a\":1}x",
        "tru",       "nul",         "01",
        "1e999",     "-",           R"("\q")",
        "\"\x01\"",  "\"\xff\"",    "[\"a\",\n {\"b\": [1, 2,, 3]}]",
        deep,
    };
    for (std::string_view text : texts) {
        auto doc = SortedJson::parse(text);
        auto tree = parse_json(text);
        ASSERT_FALSE(tree) << text;
        ASSERT_FALSE(doc) << text;
        EXPECT_EQ(doc.error().text(), tree.error().text()) << text;
    }
}

}  // namespace
}  // namespace corvane::config
