#include "config/engine/value.hpp"

#include <gtest/gtest.h>

namespace corvane::config {
namespace {

// One value of every kind; the texts are long enough to live on the heap.
std::vector<Value> one_of_each() {
    Value table = Value::table();
    table.set("key-long-enough-for-the-heap", Value("text long enough to live on the heap"));
    Value array = Value::array();
    array.push(Value(int64_t{7}));
    array.push(table);
    return {Value(),
            Value(true),
            Value(int64_t{-5}),
            Value(~uint64_t{0}),
            Value(1.5),
            Value("a string long enough to live on the heap"),
            Value::datetime("1979-05-27T07:32:00Z"),
            array,
            table};
}

// Every kind copied and moved over every other: the value read back is the
// one given, the old payload is released (the sanitizers see a leak or a
// double free), and a value moved from is null.
TEST(Value, CopiesAndMovesOverEveryKind) {
    const std::vector<Value> samples = one_of_each();
    for (const Value& from : samples) {
        for (const Value& over : samples) {
            Value copied = over;
            copied = from;
            EXPECT_EQ(copied, from);
            Value source = from;
            Value moved = over;
            moved = std::move(source);
            EXPECT_EQ(moved, from);
            EXPECT_TRUE(source.is_null());
            Value built(std::move(moved));
            EXPECT_EQ(built, from);
        }
        Value self = from;
        self = static_cast<const Value&>(self);
        EXPECT_EQ(self, from);
    }
}

// Read through const, a value of another kind shows an empty text, array and table.
TEST(Value, ConstAccessorsOfAnotherKindAreEmpty) {
    for (const Value& v : one_of_each()) {
        if (!v.is_string() && !v.is_datetime()) {
            EXPECT_EQ(v.as_string(), "");
        }
        if (!v.is_array()) {
            EXPECT_TRUE(v.items().empty());
        }
        if (!v.is_table()) {
            EXPECT_TRUE(v.members().empty());
            EXPECT_EQ(v.find("key-long-enough-for-the-heap"), nullptr);
        }
    }
}

}  // namespace
}  // namespace corvane::config
