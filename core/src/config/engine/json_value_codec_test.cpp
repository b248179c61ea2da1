#include "config/engine/json_value_codec.hpp"

#include <gtest/gtest.h>

#include "config/engine/record.hpp"

namespace corvane::config {
namespace {

using Claims = std::map<std::string, Value>;
const auto kClaims = codecs::map(codecs::json_value);

TEST(JsonValueCodec, ObjectsAreHeldSortedInEveryFormat) {
    auto toml = parse_toml("x = { b = 1, a = [1.5, inf, 1979-05-27] }\n");
    ASSERT_TRUE(toml);
    auto from_toml = read_value<Claims>(*toml, SourceFormat::Toml, kClaims);
    auto json = parse_json(
        R"({"x": {"b": 1, "a": [1.5, null, {"$__toml_private_datetime": "1979-05-27"}]}})");
    ASSERT_TRUE(json);
    auto from_json = read_value<Claims>(*json, SourceFormat::JsonText, kClaims);
    ASSERT_TRUE(from_toml && from_json);
    EXPECT_EQ(*from_toml, *from_json);
    for (const Claims* c : {&*from_toml, &*from_json}) {
        const Value& x = c->at("x");
        EXPECT_EQ(x.members()[0].key, "a");
        EXPECT_TRUE(x.members()[0].value.items()[1].is_null());
    }
    // Of a key repeated inside a JSON object the last value is kept.
    auto repeated = parse_json(R"({"x": {"k": 1, "j": 0, "k": 2}})");
    ASSERT_TRUE(repeated);
    auto r = read_value<Claims>(*repeated, SourceFormat::JsonText, kClaims);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->at("x").members().size(), 2u);
    EXPECT_EQ(*r->at("x").find("k"), Value(int64_t{2}));
}

TEST(JsonValueCodec, TomlWriterRefusesNullAtAnyDepth) {
    for (const char* text :
         {R"({"x": null})", R"({"x": [1, [null]]})", R"({"x": {"y": {"z": null}}})"}) {
        auto doc = parse_json(text);
        ASSERT_TRUE(doc);
        auto claims = read_value<Claims>(*doc, SourceFormat::JsonText, kClaims);
        ASSERT_TRUE(claims);
        auto toml = to_value(*claims, Syntax::Toml, kClaims);
        ASSERT_FALSE(toml) << text;
        EXPECT_EQ(toml.error().message(), "unsupported unit type");
        EXPECT_TRUE(to_value(*claims, Syntax::Json, kClaims)) << text;
    }
}

}  // namespace
}  // namespace corvane::config
