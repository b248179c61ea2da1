#include "config/loader/merge.hpp"

#include <gtest/gtest.h>

#include "config/engine/toml_reader.hpp"

using namespace corvane::config;

namespace {

Value toml(const char* text) {
    auto v = parse_toml(text);
    EXPECT_TRUE(v) << v.error().text();
    return v ? std::move(v).value() : Value::table();
}

TEST(Merge, Table) {
    struct Case {
        const char* base;
        const char* overlay;
        const char* expected;
    };
    const Case cases[] = {
        // Tables combine key by key, recursively.
        {"[cache]\na = 1\nb = 1\n[cache.k]\nx = 1", "[cache]\nb = 2\nc = 2\n[cache.k]\ny = 2",
         "[cache]\na = 1\nb = 2\nc = 2\n[cache.k]\nx = 1\ny = 2"},
        // Lists of tables grow, the base's entries first.
        {"[[sites]]\nn = 1\n[[sites]]\nn = 2", "[[sites]]\nn = 3",
         "[[sites]]\nn = 1\n[[sites]]\nn = 2\n[[sites]]\nn = 3"},
        // Other lists are replaced, but an empty overlay never clears one.
        {"l = [\"a\", \"b\"]", "l = [\"c\"]", "l = [\"c\"]"},
        {"l = [\"a\", \"b\"]", "l = []", "l = [\"a\", \"b\"]"},
        {"l = [{a = 1}]", "l = [{a = 2}, \"s\"]", "l = [{a = 2}, \"s\"]"},
        {"l = []", "l = [{a = 2}]", "l = [{a = 2}]"},
        // Kinds that differ: the overlay wins either way.
        {"[t]\na = 1", "t = 5", "t = 5"},
        {"t = 5", "[t]\na = 1", "[t]\na = 1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(merge_values(toml(c.base), toml(c.overlay)), toml(c.expected))
            << c.base << "\n--\n"
            << c.overlay;
    }
}

TEST(Merge, SameTreeTwiceAppendsTwice) {
    Value doc = merge_included_documents(toml("[[b]]\nn = 0"),
                                         {toml("[[b]]\nn = 1"), toml("[[b]]\nn = 1")});
    EXPECT_EQ(doc.find("b")->items().size(), 3u);
}

}  // namespace
