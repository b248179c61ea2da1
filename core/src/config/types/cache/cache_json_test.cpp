// The JSON format of the cache tables: the re-read that places an error of a
// lone JSON file, where null means absent for the optional keys only.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "config/engine/record.hpp"
#include "config/types/cache/cache.hpp"
#include "config/types/show_test_support.hpp"

using namespace corvane::config;
using namespace corvane::config::testing_support;
using ::testing::HasSubstr;

namespace {

// Null counts as absent only for the optional hit_for_pass, normalize_array_exclude and headers,
// so this reading equals the default config. Every other field refuses null with the type it
// expects.
TEST(CacheJson, NullIsAbsentOnlyForOptionalKeys) {
    auto r = read_json<CacheConfig>(
        R"({"hit_for_pass": null, "key": {"normalize_array_exclude": null}, "tags": {"headers": null}})");
    ASSERT_TRUE(r) << r.error().text();
    EXPECT_TRUE(*r == CacheConfig{});
    // JSON text reaches the whole unsigned range.
    auto wide = read_json<CacheConfig>(
        R"({"max_entries": 18446744073709551615, "key": {"max_raw_key_length": 9223372036854775808}})");
    ASSERT_TRUE(wide) << wide.error().text();
    EXPECT_EQ(wide->max_entries, UINT64_MAX);
    // 2^63 fits this unsigned field though it lies past the signed 64-bit range.
    EXPECT_EQ(wide->key.max_raw_key_length, 9223372036854775808u);

    // A number past the u64 maximum is parsed as floating point and refused as one. A repeated
    // struct key is refused, and an array form with a surplus item fails as trailing characters.
    const std::pair<const char*, const char*> refused[] = {
        {R"({"max_memory": null})", "invalid type: null, expected a string"},
        {R"({"enabled": null})", "invalid type: null, expected a boolean"},
        {R"({"eviction": null})", "invalid type: null, expected struct EvictionConfig"},
        {R"({"key": {"vary_headers": null}})", "invalid type: null, expected a sequence"},
        {R"({"poisoning": {"host_aliases": null}})", "invalid type: null, expected a map"},
        {R"({"tags": {"key_id_precision": null}})", "expected value"},
        {R"({"enabled": true, "enabled": false})", "duplicate field `enabled`"},
        {R"({"max_entries": -1})", "invalid value: integer `-1`, expected usize"},
        {R"({"key": {"max_array_values": 18446744073709551616}})",
         "invalid type: floating point `18446744073709551616.0`, expected u64"},
        {R"({"poisoning": {"vary_max_headers": "5"}})", "invalid type: string \"5\", expected u64"},
        {R"({"key": {"params": {"a": {"kind": "set", "kind": "raw"}}}})", "duplicate field `kind`"},
        {R"({"key": {"params": {"a": {"kind": {"set": 1}}}}})",
         "invalid type: integer `1`, expected unit"},
        {R"({"key": {"params": {"a": ["set", "raw"]}}})", "trailing characters"},
        {R"({"tags": ["a"]})", "invalid type: string \"a\", expected u64"},
        {R"({"tags": {"bitmap": ["a", "b", "c", true, 5]}})", "trailing characters"},
    };
    // Each text must fail with exactly this message, not just a message containing it.
    for (auto [text, message] : refused) {
        auto e = read_json<CacheConfig>(text);
        ASSERT_FALSE(e) << text;
        EXPECT_EQ(e.error().message, message) << text;
    }
}

// The array form fills fields by record position and takes at most 26 values.
TEST(CacheJson, ArrayFormRefusesA27thValue) {
    // The 26 values in record order. Slots 8, 9 and 21 (key, tags, poisoning) are given as arrays,
    // and slot 16 (hit_for_pass) as `{}`.
    const std::string values =
        R"(true, true, "1GiB", 1000000, "10MiB", "1h", "0s", [], [], {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, )"
        R"([], {}, "4KiB", "10MiB", "512MiB", "64MiB")";
    auto all = read_json<CacheConfig>("[" + values + "]");
    ASSERT_TRUE(all) << all.error().text();
    CacheConfig expected;
    // `{}` in the hit_for_pass slot sets the optional to a default record, which equals
    // refresh_negative_cache's default.
    expected.hit_for_pass = expected.refresh_negative_cache;
    EXPECT_TRUE(*all == expected);

    // A 27th value is refused here, though the TOML reader ignores one.
    auto extra = read_json<CacheConfig>("[" + values + ", 1]");
    ASSERT_FALSE(extra);
    EXPECT_EQ(extra.error().message, "trailing characters");
    // Slot 23 is min_entry_overhead. Sizes still need strings in array form, so the bare 4096
    // fails.
    auto size = read_json<CacheConfig>(
        R"([true, true, "1GiB", 1, "1MiB", "1h", "0s", [], [], {}, {}, {}, {}, {}, {},)"
        R"( {}, {}, {}, {}, {}, [], {}, 4096])");
    ASSERT_FALSE(size);
    EXPECT_EQ(size.error().message, "invalid type: integer `4096`, expected a string");
}

// Within a map a repeated name keeps its last value, unlike struct fields, where a repeat is
// refused.
TEST(CacheJson, MapsKeepTheLastOfRepeatedNames) {
    auto r = read_json<CacheConfig>(R"({
        "key": {"params": {"b": {"kind": "set"}, "a": ["raw"], "b": {"kind": {"noise": null}}}},
        "poisoning": {"host_aliases": {"x": "1", "x": "2"}}})");
    ASSERT_TRUE(r) << r.error().text();
    ASSERT_EQ(r->key.params.size(), 2u);
    // Params iterate in name order, so "a" comes first whatever the file order.
    EXPECT_EQ(r->key.params.begin()->first, "a");
    // `{"noise": null}` is the table form of the kind and reads like the plain string "noise".
    EXPECT_EQ(r->key.params.at("b").kind, ParamKind::Noise);
    EXPECT_EQ(r->poisoning.host_aliases.at("x"), "2");
    auto json = to_json(*r);
    ASSERT_TRUE(json);
    // The table form is written back as the plain string.
    EXPECT_THAT(*json, HasSubstr("\"b\": {\n        \"kind\": \"noise\"\n      }"));
}

TEST(CacheJson, AParameterMayHaveAnyName) {
    // Parameter names are quoted TOML keys, so the empty name and a name with a space both read
    // and are written back quoted.
    auto r = read_toml_text<CacheKeyConfig>(
        "[params]\n\"\" = [\"noise\"]\n\"a b\" = { kind = \"raw\" }\n");
    ASSERT_TRUE(r) << r.error().text();
    EXPECT_EQ(r->params.at("").kind, ParamKind::Noise);
    auto toml = to_toml(*r);
    ASSERT_TRUE(toml);
    EXPECT_THAT(*toml,
                HasSubstr("[params.\"\"]\nkind = \"noise\"\n\n[params.\"a b\"]\nkind = \"raw\"\n"));
}

// A lone JSON file that fails is read again to name the line and column.
TEST(CacheJson, LoneFilesPlaceTheError) {
    struct Case {
        const char* text;
        std::string where;
        std::string message;
    };
    // Each document nests the fault under cache beside a valid server table. `where` is the
    // `:line:column: ` text expected right after the file name.
    const Case cases[] = {
        {"{\"server\": {\"listeners\": [{\"address\": \"127.0.0.1:8080\"}]},\n \"cache\": {\n"
         "  \"key\": {\"params\": {\"a\": {\"kind\": \"Set\"}}}\n}}\n",
         ":3:40: ", "unknown variant `Set`"},
        {"{\"server\": {\"listeners\": [{\"address\": \"127.0.0.1:8080\"}]},\n \"cache\": "
         "{\"tags\": {\n  \"max_tags_per_entry\": -5}}}\n",
         ":3:26: ", "invalid value: integer `-5`, expected u64"},
        {"{\"server\": {\"listeners\": [{\"address\": \"127.0.0.1:8080\"}]},\n \"cache\": "
         "{\"poisoning\": {\"enabled\": true,\n  \"bogus\": 1}}}\n",
         ":3:9: ", "unknown field `bogus`, expected one of `enabled`"},
        {"{\"server\": {\"listeners\": [{\"address\": \"127.0.0.1:8080\"}]},\n \"cache\": "
         "{\"max_memory\": \"1 parsec\"}}\n",
         ":2:35: ", "into a known SI unit"},
    };
    for (const Case& c : cases) {
        // The second argument names the file, and it must lead the location in the message.
        const std::string e = load_error(c.text, "corvane.json");
        EXPECT_THAT(e, HasSubstr("corvane.json" + c.where)) << e;
        EXPECT_THAT(e, HasSubstr(c.message)) << e;
    }
}

}  // namespace
