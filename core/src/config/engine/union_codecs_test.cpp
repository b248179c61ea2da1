/*
 * Tests the three union codecs that map TOML and JSON text onto `std::variant` fields: untagged
 * (the first alternative that fits), tagged by a one-key table or a bare name, and internally
 * tagged by a `type` key beside the alternative's own fields. Fixture records declare each variant
 * field with its codec through `Record` builders. Each test reads text with `read_toml_text` or
 * `read_json` and then checks either the active alternative or the exact error message. Message
 * tables run through one loop that picks the reader by the case's `toml` flag and requires the
 * read to fail.
 */
#include "config/engine/union_codecs.hpp"

#include <gtest/gtest.h>

namespace corvane::config {
namespace {

// An alternative of `Match` whose `pattern` is required, so a table holding only `ignore_case`
// fits neither alternative and the untagged read fails.
struct Pattern {
    std::string pattern;
    bool ignore_case = false;
    static const Record<Pattern>& record() {
        static const Record<Pattern> r = Record<Pattern>("Pattern")
                                             .field("pattern", &Pattern::pattern)
                                             .required()
                                             .field("ignore_case", &Pattern::ignore_case);
        return r;
    }
};
using Match = std::variant<std::string, Pattern>;

// Unit alternative: it is read from the bare name `"round_robin"` or, in JSON, from the one-key
// object `{"round_robin": null}`.
struct RoundRobin {};
// Struct alternative; `weights` is not required, so `{ type = "weighted" }` with no weights still
// reads.
struct Weighted {
    std::vector<uint32_t> weights;
    static const Record<Weighted>& record() {
        static const Record<Weighted> r =
            Record<Weighted>("Weighted").field("weights", &Weighted::weights);
        return r;
    }
};
// Newtype alternative: the value under its tag key must be a string, so `named = 5` fails with a
// string-type message.
struct Named : Newtype<std::string> {};
using Strategy = std::variant<RoundRobin, Weighted, Named>;

// `urls` is required, so an internally tagged `{ type = "urls" }` fails with `missing field urls`.
struct Urls {
    std::vector<std::string> urls;
    static const Record<Urls>& record() {
        static const Record<Urls> r = Record<Urls>("Urls").field("urls", &Urls::urls).required();
        return r;
    }
};
using Source = std::variant<Urls, Weighted>;

// Default state: `match` is the string "/", `strategy` is `RoundRobin` because a
// default-constructed variant holds its first alternative, and `sources` is empty. The JSON cases
// that omit fields rely on these defaults.
struct Holder {
    Match match = std::string("/");
    Strategy strategy;
    std::vector<Source> sources;
    static const Record<Holder>& record() {
        static const Record<Holder> r =
            Record<Holder>("Holder")
                .field("match", &Holder::match, untagged<Match>("StringMatch"))
                .field("strategy", &Holder::strategy,
                       tagged<Strategy>("Strategy", {"round_robin", "weighted", "named"}))
                .field("sources", &Holder::sources,
                       codecs::list(internally_tagged<Source>(
                           "Source", "type", {"urls", "weighted"}, IndexTags::JsonOnly)));
        return r;
    }
};

// Reads every alternative of each codec. An internal `type` key may come after the alternative's
// fields, as in the first source.
TEST(Unions, ReadEachShape) {
    auto t = read_toml_text<Holder>(R"(
match = { pattern = "^/a", ignore_case = true }
strategy = { weighted = { weights = [1, 2] } }
sources = [{ urls = ["/x"], type = "urls" }, { type = "weighted" }]
)");
    ASSERT_TRUE(t) << t.error().text();
    EXPECT_TRUE(std::get<Pattern>(t->match).ignore_case);
    EXPECT_EQ(std::get<Weighted>(t->strategy).weights.size(), 2u);
    ASSERT_EQ(t->sources.size(), 2u);
    EXPECT_EQ(std::get<Urls>(t->sources[0]).urls[0], "/x");
    // Index 1 is `Weighted`, read from a table that has only the tag.
    EXPECT_EQ(t->sources[1].index(), 1u);

    auto j = read_json<Holder>(R"({"match": "/b", "strategy": "round_robin"})");
    ASSERT_TRUE(j) << j.error().text();
    EXPECT_EQ(std::get<std::string>(j->match), "/b");
    EXPECT_EQ(j->strategy.index(), 0u);
    // A unit alternative also accepts the one-key JSON object whose value is null.
    auto unit_object = read_json<Holder>(R"({"strategy": {"round_robin": null}})");
    ASSERT_TRUE(unit_object) << unit_object.error().text();

    // With `IndexTags::JsonOnly`, JSON may name the alternative by position: `"type": 1` selects
    // `Weighted`, the second listed name.
    auto by_index = read_json<Holder>(R"({"sources": [{"weights": [1], "type": 1}]})");
    ASSERT_TRUE(by_index) << by_index.error().text();
    EXPECT_EQ(std::get<Weighted>(by_index->sources.at(0)).weights, std::vector<uint32_t>{1});

    auto named = read_toml_text<Holder>("strategy = { named = \"x\" }");
    ASSERT_TRUE(named) << named.error().text();
    EXPECT_EQ(std::get<Named>(named->strategy).value, "x");
    // Struct alternative in array form: the outer array is the `Weighted` record and the inner
    // `[4]` is its `weights` field.
    auto struct_array = read_json<Holder>(R"({"strategy": {"weighted": [[4]]}})");
    ASSERT_TRUE(struct_array) << struct_array.error().text();
    EXPECT_EQ(std::get<Weighted>(struct_array->strategy).weights, std::vector<uint32_t>{4});
}

// Pins the exact error text for each way a union read can fail. The JSON cases with a repeated
// `type` show that the first tag is the one judged: `"ftp"` is rejected even though a valid
// `"urls"` follows.
TEST(Unions, Messages) {
    struct Case {
        bool toml;
        const char* input;
        const char* message;
    };
    const Case cases[] = {
        {true, "match = 5", "data did not match any variant of untagged enum StringMatch"},
        {true, "match = { ignore_case = true }",
         "data did not match any variant of untagged enum StringMatch"},
        {true, "strategy = \"random\"",
         "unknown variant `random`, expected one of `round_robin`, `weighted`, `named`"},
        {true, "strategy = \"weighted\"", "invalid type: unit variant, expected struct variant"},
        {false, R"({"strategy": "named"})", "invalid type: unit variant, expected newtype variant"},
        {true, "strategy = { named = 5 }", "invalid type: integer `5`, expected a string"},
        // Undeclared keys of a struct variant: all named at once in TOML, the
        // record's own policy in JSON.
        {true, "strategy = { weighted = { zeta = 1, bogus = 2, weights = [] } }",
         "unexpected keys in table: bogus, zeta, available keys: weights"},
        {false, R"({"strategy": {"weighted": {"bogus": 1}}})",
         "unknown field `bogus`, expected `weights`"},
        {true, "strategy = { weighted = 5 }",
         "invalid type: integer `5`, expected struct variant Strategy::Weighted"},
        {false, R"({"strategy": {"weighted": [[1], 2]}})", "trailing characters"},
        {true, "sources = [{ urls = [] }]", "missing field `type`"},
        {true, "sources = [{ type = \"ftp\" }]",
         "unknown variant `ftp`, expected `urls` or `weighted`"},
        {true, "sources = [{ type = 1 }]",
         "invalid type: integer `1`, expected variant identifier"},
        // JSON also names an alternative by its index; the tag is read once.
        {false, R"({"sources": [{"type": 2}]})",
         "invalid value: integer `2`, expected variant index 0 <= i < 2"},
        {false, R"({"sources": [{"type": -1}]})",
         "invalid type: integer `-1`, expected variant identifier"},
        {false, R"({"sources": [{"type": "urls", "type": "urls"}]})", "duplicate field `type`"},
        {false, R"({"sources": [{"type": "ftp", "type": "urls"}]})",
         "unknown variant `ftp`, expected `urls` or `weighted`"},
        {true, "sources = [{ type = \"urls\" }]", "missing field `urls`"},
        {false, R"({"sources": ["x"]})",
         "invalid type: string \"x\", expected internally tagged enum Source"},
    };
    // Each case must fail; the input is streamed into the assertion so a failing case names
    // itself.
    for (const Case& c : cases) {
        auto r = c.toml ? read_toml_text<Holder>(c.input) : read_json<Holder>(c.input);
        ASSERT_FALSE(r) << c.input;
        EXPECT_EQ(r.error().message, c.message) << c.input;
    }
}

// The same union with integer tags taken in the JSON formats only, and an
// alternative of two keys for the sequence form.
using Shape = std::variant<Urls, Pattern>;
// Same internally tagged codec as `Holder::sources`, but `Pattern` has two fields, so the sequence
// form can carry a surplus or a missing element.
struct JsonIndexed {
    std::vector<Shape> shapes;
    static const Record<JsonIndexed>& record() {
        static const Record<JsonIndexed> r =
            Record<JsonIndexed>("JsonIndexed")
                .field("shapes", &JsonIndexed::shapes,
                       codecs::list(internally_tagged<Shape>("Shape", "type", {"urls", "pattern"},
                                                             IndexTags::JsonOnly)));
        return r;
    }
};

// Sequence form: the first element is the tag and the rest fill the record's fields in order.
// `["pattern", "^/b"]` therefore leaves `ignore_case` at its default.
TEST(Unions, InternalTagsByIndexAndInSequences) {
    auto t = read_toml_text<JsonIndexed>(
        R"(shapes = [["pattern", "^/a", true], ["urls", ["/x"]], ["pattern", "^/b"]])");
    ASSERT_TRUE(t) << t.error().text();
    ASSERT_EQ(t->shapes.size(), 3u);
    EXPECT_TRUE(std::get<Pattern>(t->shapes[0]).ignore_case);
    EXPECT_EQ(std::get<Urls>(t->shapes[1]).urls[0], "/x");
    EXPECT_EQ(std::get<Pattern>(t->shapes[2]).pattern, "^/b");
    // JSON mixes a table with an index tag and the array `[0, []]`, which is index 0 (`Urls`) with
    // an empty `urls` list.
    auto j = read_json<JsonIndexed>(R"({"shapes": [{"pattern": "^/c", "type": 1}, [0, []]]})");
    ASSERT_TRUE(j) << j.error().text();
    EXPECT_EQ(std::get<Pattern>(j->shapes[0]).pattern, "^/c");
    EXPECT_EQ(j->shapes[1].index(), 0u);

    struct Case {
        bool toml;
        const char* input;
        const char* message;
    };
    // TOML rejects integer tags in both the table and the sequence form, since index tags are JSON
    // only. Counts in the length messages exclude the tag: four elements give "invalid length 3",
    // and a tag alone gives "invalid length 0". A date-time reaches the codec as a table without
    // `type`, and `[]` in JSON has no tag at all.
    const Case cases[] = {
        {true, "shapes = [{ type = 1, pattern = \"p\" }]",
         "invalid type: integer `1`, expected variant identifier"},
        {true, "shapes = [[1, \"p\"]]", "invalid type: integer `1`, expected variant identifier"},
        {true, "shapes = [[\"pattern\", \"p\", true, 1]]",
         "invalid length 3, expected 2 elements in sequence"},
        {true, "shapes = [[\"pattern\"]]",
         "invalid length 0, expected struct variant Shape::Pattern with 2 elements"},
        {true, "shapes = [[\"pattern\", 5, 6]]", "invalid type: integer `5`, expected a string"},
        {true, "shapes = [1979-05-27]", "missing field `type`"},
        {false, R"({"shapes": [{"type": 2}]})",
         "invalid value: integer `2`, expected variant index 0 <= i < 2"},
        {false, R"({"shapes": [{"type": 18446744073709551615}]})",
         "invalid value: integer `18446744073709551615`, expected variant index 0 <= i < 2"},
        {false, R"({"shapes": [{"type": 1.0}]})",
         "invalid type: floating point `1.0`, expected variant identifier"},
        {false, R"({"shapes": [{"type": "urls", "urls": [], "type": "urls"}]})",
         "duplicate field `type`"},
        {false, R"({"shapes": [{"type": "ftp", "type": "urls"}]})",
         "unknown variant `ftp`, expected `urls` or `pattern`"},
        {false, R"({"shapes": [[]]})", "missing field `type`"},
    };
    // Same failure loop as in `Messages`, run over the `JsonIndexed` record.
    for (const Case& c : cases) {
        auto r = c.toml ? read_toml_text<JsonIndexed>(c.input) : read_json<JsonIndexed>(c.input);
        ASSERT_FALSE(r) << c.input;
        EXPECT_EQ(r.error().message, c.message) << c.input;
    }
}

// Writing emits only the active alternative, each in the codec's own form: a newtype as a one-key
// object, a struct alternative nested under its name, and an internal tag written before the
// alternative's fields.
TEST(Unions, WriteTheActiveShape) {
    Holder h;
    h.match = Pattern{"^/a", true};
    h.strategy = Named{"n"};
    EXPECT_EQ(
        *to_json(h, JsonStyle::Compact),
        R"({"match":{"pattern":"^/a","ignore_case":true},"strategy":{"named":"n"},"sources":[]})");
    // Outer braces build the `Weighted`, inner braces build `weights` = {3}.
    h.strategy = Weighted{{3}};
    h.sources = {Urls{{"/x"}}};
    auto json = to_json(h, JsonStyle::Compact);
    ASSERT_TRUE(json);
    EXPECT_EQ(
        *json,
        R"({"match":{"pattern":"^/a","ignore_case":true},"strategy":{"weighted":{"weights":[3]}},)"
        R"("sources":[{"type":"urls","urls":["/x"]}]})");
    // Reading the written text back checks that the writer's forms are ones the reader accepts.
    auto back = read_json<Holder>(*json);
    ASSERT_TRUE(back) << back.error().text();
    EXPECT_EQ(std::get<Weighted>(back->strategy).weights[0], 3u);
}

// A table whose own keys sit beside the keys of a tagged page source.
struct Maintenance {
    // With `flatten`, the `page` union's `type` and fields sit in the same table as `enabled`.
    // `no_array_form` makes the JSON array `[true]` fail instead of filling fields by position.
    bool enabled = false;
    Source page = Urls{};
    static const Record<Maintenance>& record() {
        static const Record<Maintenance> r =
            Record<Maintenance>("Maintenance")
                .field("enabled", &Maintenance::enabled)
                .field("page", &Maintenance::page,
                       internally_tagged<Source>("Source", "type", {"urls", "weighted"},
                                                 IndexTags::JsonOnly))
                .flatten()
                .no_array_form();
        return r;
    }
};

// The flattened tag is still required (`missing field type`), and writing puts the page's keys
// after `enabled` at the top level.
TEST(Unions, FlattenedTaggedRecord) {
    auto m = read_toml_text<Maintenance>("enabled = true\ntype = \"urls\"\nurls = [\"/a\"]\n");
    ASSERT_TRUE(m) << m.error().text();
    EXPECT_TRUE(m->enabled);
    EXPECT_EQ(std::get<Urls>(m->page).urls[0], "/a");
    auto json = to_json(*m, JsonStyle::Compact);
    EXPECT_EQ(*json, R"({"enabled":true,"type":"urls","urls":["/a"]})");
    auto missing = read_toml_text<Maintenance>("enabled = true\n");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message, "missing field `type`");
    auto array = read_json<Maintenance>("[true]");
    ASSERT_FALSE(array);
    EXPECT_EQ(array.error().message, "invalid type: sequence, expected struct Maintenance");
}

// Plain enumeration used both alone and as an alternative of `Action`.
enum class Verb { Pass, Cache };
// Overload taking a `Verb` argument; maps each enumerator to the name it is read and written as.
const EnumSpec<Verb>& enum_spec(Verb) {
    static const EnumSpec<Verb> spec{{{Verb::Pass, "pass"}, {Verb::Cache, "cache"}}};
    return spec;
}
// Both fields are defaulted, so a table or array may leave either one out.
struct Target {
    std::optional<uint16_t> status;
    std::optional<std::string> backend;
    static const Record<Target>& record() {
        static const Record<Target> r = Record<Target>("Target")
                                            .field("status", &Target::status)
                                            .defaulted()
                                            .field("backend", &Target::backend)
                                            .defaulted();
        return r;
    }
};
using Action = std::variant<Verb, Target>;
// `action` holds `Verb` or `Target` through the untagged codec, while `verb` and `target` hold the
// same types read directly. This lets one input show where the two paths differ.
struct Rule {
    Action action = Verb::Pass;
    Verb verb = Verb::Pass;
    Target target;
    static const Record<Rule>& record() {
        static const Record<Rule> r =
            Record<Rule>("Rule")
                .field("action", &Rule::action, untagged<Action>("Action"))
                .field("verb", &Rule::verb)
                .field("target", &Rule::target);
        return r;
    }
};

// A shape reads the value as held whole, as in the JSON formats: an array with
// surplus values and an enumeration's TOML one-key table do not fit, though
// the same record and enumeration read directly from TOML take them.
TEST(Unions, ShapesReadTheBufferedValue) {
    // Read directly from TOML, the enumeration accepts a one-key table, and the record's array
    // form ignores the surplus third element.
    auto direct =
        read_toml_text<Rule>("verb = { cache = {} }\ntarget = [404, \"b\", \"surplus\"]\n");
    ASSERT_TRUE(direct) << direct.error().text();
    EXPECT_EQ(direct->verb, Verb::Cache);
    EXPECT_EQ(direct->target.backend, std::optional<std::string>("b"));

    for (const char* text : {"action = { cache = {} }", "action = [404, \"b\", \"surplus\"]"}) {
        auto r = read_toml_text<Rule>(text);
        ASSERT_FALSE(r) << text;
        EXPECT_EQ(r.error().message, "data did not match any variant of untagged enum Action")
            << text;
    }
    // An array with exactly the record's two fields fits `Target`, so the untagged read succeeds.
    auto pair = read_toml_text<Rule>("action = [404, \"b\"]");
    ASSERT_TRUE(pair) << pair.error().text();
    EXPECT_EQ(std::get<Target>(pair->action).status, std::optional<uint16_t>(404));

    // The JSON unit form `{"cache": null}` fits `Verb` inside the untagged union, but a surplus
    // array element still fits no alternative.
    auto unit = read_json<Rule>(R"({"action": {"cache": null}})");
    ASSERT_TRUE(unit) << unit.error().text();
    EXPECT_EQ(std::get<Verb>(unit->action), Verb::Cache);
    auto json_surplus = read_json<Rule>(R"({"action": [404, "b", "c"]})");
    ASSERT_FALSE(json_surplus);
    EXPECT_EQ(json_surplus.error().message,
              "data did not match any variant of untagged enum Action");
}

}  // namespace
}  // namespace corvane::config
