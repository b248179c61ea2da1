/*
 * Tests reading one request event from JSON and formatting it. The parse tests build objects from
 * a string of required members plus extras. They check what is accepted, the strict JSON grammar,
 * how strings decode and the exact error texts. The reuse tests pass one RequestEvent through
 * read_request_event again and again. They compare its JSON output with a freshly parsed record,
 * so stale values, learned key order and the compact reader must never change what is read. The
 * print tests check the pretty line's columns, cuts, colours and headers, and the JSON line.
 */
#include "commands/log/request_event.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/log/request_event_printer.hpp"

namespace corvane::cli {
namespace {

// Nine members with no trailing comma, so object() can join extras with one comma and tests can
// cut members out by searching for their text.
const std::string kRequired =
    R"("request_id":"r1","timestamp":"2024-05-01T10:15:02.123Z","method":"GET","path":"/p",)"
    R"("host":"example.com","client_ip":"10.0.0.1","status":200,"duration_ms":12,"cache_status":"HIT")";

std::string object(const std::string& extra = "") {
    return "{" + kRequired + (extra.empty() ? "" : "," + extra) + "}";
}

TEST(ParseRequestEvent, RequiredKeysOnly) {
    auto e = parse_request_event(object());
    ASSERT_TRUE(e.ok()) << e.error().message();
    EXPECT_EQ(e->status, 200);
    EXPECT_FALSE(e->query || e->cache_age || e->cache_ttl || e->cache_tags || e->backend ||
                 e->backend_duration_ms || e->request_headers || e->response_headers);
    // An absent bytes_sent reads as 0, while the optional fields read as absent. A null bytes_sent
    // is refused in AcceptsAndRefuses.
    EXPECT_EQ(e->bytes_sent, 0u);
}

TEST(ParseRequestEvent, AcceptsAndRefuses) {
    struct Case {
        const char* name;
        std::string data;
        bool ok;
    };
    std::string without_cache = object();
    // 21 is the length of `,"cache_status":"HIT"`: 1 comma, 14 for the quoted key, 1 colon and 5
    // for the quoted value.
    without_cache.replace(without_cache.find(R"(,"cache_status":"HIT")"), 21, "");
    // Integers are range-checked by type. 70000 is above the u16 maximum 65535. 12.5 is not an
    // integer. 18446744073709551615 is 2^64-1 and passes, and one more fails. In the array form,
    // value 15 (counting from 0) is bytes_sent, so it must be a number while the optional slots
    // may be null.
    const std::vector<Case> cases = {
        {"missing cache_status", without_cache, false},
        {"status above u16", object().replace(object().find("200"), 3, "70000"), false},
        {"negative status", object().replace(object().find("200"), 3, "-1"), false},
        {"fractional duration", object().replace(object().find(":12,"), 4, ":12.5,"), false},
        {"null query", object(R"("query":null)"), true},
        {"unknown nested key skipped", object(R"("extra":{"a":[1,{"b":null}]})"), true},
        {"repeated path", object(R"("path":"/q")"), false},
        {"trailing white space", object() + " \r\n\t", true},
        {"trailing characters", object() + " x", false},
        {"empty tags present", object(R"("cache_tags":[])"), true},
        {"header value not a string", object(R"("request_headers":{"a":"1","b":2})"), false},
        {"null bytes_sent", object(R"("bytes_sent":null)"), false},
        {"largest u64", object(R"("cache_age":18446744073709551615)"), true},
        {"beyond u64", object(R"("cache_age":18446744073709551616)"), false},
        {"empty object", "{}", false},
        {"not JSON", "hello", false},
        {"string instead of record", R"("x")", false},
        {"too deep unknown value",
         object(R"("deep":)" + std::string(200, '[') + std::string(200, ']')), false},
        {"array form",
         R"(["r","t","GET","/p",null,"h","ip",200,1,"MISS",null,null,null,null,null,0,null,null])",
         true},
        {"short array form", R"(["r","t","GET"])", false},
    };
    for (const Case& c : cases) {
        auto e = parse_request_event(c.data);
        EXPECT_EQ(e.ok(), c.ok) << c.name << (e.ok() ? "" : ": " + e.error().message());
    }
    // An empty tag list is kept as present but empty, not as absent.
    EXPECT_TRUE(parse_request_event(object(R"("cache_tags":[])"))->cache_tags->empty());
}

// The strict JSON grammar of the reader, and what it decodes.
TEST(ParseRequestEvent, StrictJson) {
    struct Case {
        const char* name;
        std::string data;
        bool ok;
    };
    // Placed as the value of "x" inside the event object: 127 nested arrays pass and 128 fail.
    const std::string deep127 = std::string(127, '[') + std::string(127, ']');
    const std::string deep128 = std::string(128, '[') + std::string(128, ']');
    const std::vector<Case> cases = {
        {"comment before", "/* c */" + object(), false},
        {"comment after", object() + " // c", false},
        {"trailing comma in object", "{" + kRequired + ",}", false},
        {"trailing comma in tags", object(R"("cache_tags":["a",])"), false},
        {"trailing comma in skipped value", object(R"("x":[1,])"), false},
        {"bad literal in skipped value", object(R"("x":tru)"), false},
        {"missing colon in skipped value", object(R"("x":{"a" 1})"), false},
        {"unterminated skipped string", "{" + kRequired + R"(,"x":"abc)", false},
        {"single quotes", object("'x':1"), false},
        {"leading zero", object(R"("cache_age":01)"), false},
        {"leading zero in skipped value", object(R"("x":007)"), false},
        {"zero", object(R"("cache_age":0)"), true},
        {"minus zero", object(R"("cache_age":-0)"), true},
        {"exponent", object(R"("cache_age":1e2)"), false},
        {"integral fraction", object(R"("cache_age":100.0)"), false},
        {"lone minus", object(R"("cache_age":-)"), false},
        {"number beyond any float in a field", object(R"("cache_age":1e400)"), false},
        {"raw control character",
         object("\"backend\":\"a\x01"
                "b\""),
         false},
        {"raw tab in a string", object("\"backend\":\"a\tb\""), false},
        {"raw line feed in a key", object("\"a\nb\":1"), false},
        {"unknown escape", object(R"("backend":"\x")"), false},
        {"short unicode escape", object(R"("backend":"\u12")"), false},
        {"lone high surrogate", object(R"("backend":"\ud800")"), false},
        {"high surrogate then letter", object(R"("backend":"\ud800\u0041")"), false},
        {"lone low surrogate", object(R"("backend":"\udc00")"), false},
        {"lone surrogate in skipped value", object(R"("x":"\ud800")"), false},
        {"empty key skipped", object(R"("":1)"), true},
        {"escaped known key is the same key", object(R"("p\u0061th":"/q")"), false},
        {"nesting at the limit", object(R"("x":)" + deep127), true},
        {"nesting beyond the limit", object(R"("x":)" + deep128), false},
        {"white space everywhere",
         " {\n\t\"request_id\" : \"r\" ,\r\n" + kRequired.substr(kRequired.find(",") + 1) + " } ",
         true},
        {"nothing", "", false},
        {"only white space", " \n", false},
        {"two objects", object() + object(), false},
        {"array of 19",
         R"(["r","t","GET","/p",null,"h","ip",200,1,"MISS",null,null,null,null,null,0,null,null,1])",
         false},
        {"array form with null bytes_sent",
         R"(["r","t","GET","/p",null,"h","ip",200,1,"MISS",null,null,null,null,null,null,null,null])",
         false},
    };
    // Only acceptance is checked here; ErrorTexts checks what the refusals say.
    for (const Case& c : cases) {
        auto e = parse_request_event(c.data);
        EXPECT_EQ(e.ok(), c.ok) << c.name << (e.ok() ? "" : ": " + e.error().message());
    }
}

TEST(ParseRequestEvent, DecodesStrings) {
    auto e = parse_request_event(object(
        R"("backend":"\"\\\/\b\f\n\r\t\u0041\u00e9\u20ac\ud83d\ude00é","cache_tags":["\u0000"],)"
        R"("request_headers":{"x-\u0041":"1","x-A":"2","b":"\ud7ff\ue000"})"));
    ASSERT_TRUE(e.ok()) << e.error().message();
    EXPECT_EQ(*e->backend, "\"\\/\b\f\n\r\tA\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xC3\xA9");
    EXPECT_EQ(*e->cache_tags, std::vector<std::string>{std::string(1, '\0')});
    // A header name given twice keeps its last value.
    EXPECT_EQ(*e->request_headers, (HeaderMap{{"x-A", "2"}, {"b", "\xED\x9F\xBF\xEE\x80\x80"}}));
}

TEST(ParseRequestEvent, ErrorTexts) {
    struct Case {
        std::string data;
        std::string error;
    };
    const std::vector<Case> cases = {
        {object().replace(object().find(R"("example.com")"), 13, "5"),
         "invalid type: integer `5`, expected a string (field `host`)"},
        {object().replace(object().find("200"), 3, "70000"),
         "invalid value: integer `70000`, expected u16 (field `status`)"},
        {object().replace(object().find("200"), 3, "-1"),
         "invalid value: integer `-1`, expected u16 (field `status`)"},
        {object().replace(object().find(":12,"), 4, ":12.5,"),
         "invalid type: floating point `12.5`, expected u64 (field `duration_ms`)"},
        {object(R"("bytes_sent":null)"), "invalid type: null, expected u64 (field `bytes_sent`)"},
        {object(R"("cache_tags":{})"),
         "invalid type: map, expected a sequence (field `cache_tags`)"},
        {object(R"("response_headers":["a"])"),
         "invalid type: sequence, expected a map (field `response_headers`)"},
        {object(R"("path":"/q")"), "duplicate field `path`"},
        {"{" + kRequired.substr(0, kRequired.find(R"(,"host")")) + "}", "missing field `host`"},
        {R"(["r","t","GET"])", "invalid length 3, expected struct RequestEvent with 18 elements"},
        {R"("x")", "invalid type: string \"x\", expected struct RequestEvent"},
        {object() + "\n x", "trailing characters at line 2 column 2"},
        {"{\"a\":tru}", "expected ident at line 1 column 9"},
        {object(R"("backend":"\ud800")"), "unexpected end of hex escape at line 1 column 198"},
    };
    // ASSERT stops at the first case that parses, so its `error()` is never read.
    for (const Case& c : cases) {
        auto e = parse_request_event(c.data);
        ASSERT_FALSE(e.ok()) << c.error;
        EXPECT_EQ(e.error().message(), c.error);
    }
}

// One record read again and again, as `log` keeps it: nothing of an earlier
// event survives into a later one.
TEST(ReadRequestEvent, ReusedRecordHoldsOnlyTheLatestEvent) {
    // Sets every optional field, so a following `other` must clear query, ages, backend and the
    // rest. It must also shrink the tag list and header maps.
    const std::string full = object(
        R"("query":"a=1","cache_age":1,"cache_ttl":2,"cache_tags":["t1","t2","t3"],"backend":"web",)"
        R"("backend_duration_ms":3,"bytes_sent":4,"request_headers":{"a":"1","b":"2"},"response_headers":{"c":"3"})");
    const std::string other = object(R"("cache_tags":["only"],"request_headers":{"z":"9"})");
    auto json = [](const RequestEvent& e) {
        std::string out;
        format_request_event(out, e, "json", false, false);
        return out;
    };
    RequestEvent reused;
    for (const std::string* data : {&full, &other, &full, &other}) {
        ASSERT_TRUE(read_request_event(*data, reused).ok());
        EXPECT_EQ(json(reused), json(*parse_request_event(*data)));
    }
    ASSERT_TRUE(read_request_event(object(), reused).ok());
    EXPECT_EQ(json(reused), json(*parse_request_event(object())));
    // A failed read leaves the record usable for the next one.
    EXPECT_FALSE(read_request_event(full + "x", reused).ok());
    ASSERT_TRUE(read_request_event(other, reused).ok());
    EXPECT_EQ(json(reused), json(*parse_request_event(other)));
}

// The reader guesses each next key from the order of the keys it read
// before; the guess must never change what is read.
TEST(ReadRequestEvent, KeyOrderAndLookAlikeKeys) {
    // Kept out of field order in one place, with query before host, so the learned order is tried
    // on keys that are not in table order.
    const std::vector<std::string> members = {
        R"("request_id":"r1")",    R"("timestamp":"t")",    R"("method":"GET")",
        R"("path":"/p")",          R"("query":"q=1")",      R"("host":"h")",
        R"("client_ip":"ip")",     R"("status":200)",       R"("duration_ms":12)",
        R"("cache_status":"HIT")", R"("cache_tags":["a"])", R"("bytes_sent":9)"};
    auto join = [](const std::vector<std::string>& parts) {
        std::string out = "{";
        for (const std::string& p : parts) out += (out.size() > 1 ? "," : "") + p;
        return out + "}";
    };
    auto json = [](const RequestEvent& e) {
        std::string out;
        format_request_event(out, e, "json", false, false);
        return out;
    };
    const std::vector<std::string> reversed(members.rbegin(), members.rend());
    std::vector<std::string> look_alikes = members;
    // Inserted just before "path": keys that share its prefix or differ only in case. A guess that
    // matched a prefix or ignored case would misread them.
    look_alikes.insert(look_alikes.begin() + 3, R"("pat":"x","path_":"x","paths":"x","Path":"x")");
    // Inserted just before "timestamp", one key shorter and one longer than it.
    look_alikes.insert(look_alikes.begin() + 1, R"("timestam":1,"timestamps":2)");
    RequestEvent reused;
    ASSERT_TRUE(read_request_event(join(members), reused).ok());
    const std::string expected = json(reused);
    // The order learned from `reversed` is wrong for `members` and the other way round, so guesses
    // keep missing and must fall back.
    for (const std::string& data :
         {join(reversed), join(look_alikes), join(members), join(reversed)}) {
        ASSERT_TRUE(read_request_event(data, reused).ok()) << data;
        EXPECT_EQ(json(reused), expected) << data;
    }
}

// Compact JSON of plain strings and short numbers is read the short way;
// anything else, however late in the text, leaves the event to the general
// reader. The record read must be the same either way, whatever the record
// held before.
TEST(ReadRequestEvent, EveryShapeReadsLikeTheCompactOne) {
    // All eighteen members, with bytes_sent moved next to cache_status, the form the compact
    // reader takes.
    const std::string compact =
        R"({"request_id":"r1","timestamp":"t","method":"GET","path":"/p","host":"h","client_ip":"ip",)"
        R"("status":200,"duration_ms":12,"cache_status":"HIT","bytes_sent":4,"query":"a=1","cache_age":1,)"
        R"("cache_ttl":2,"cache_tags":["t1","t2"],"backend":"web","backend_duration_ms":3,)"
        R"("request_headers":{"b":"2","a":"1"},"response_headers":{"c":"3"}})";
    // Every value differs from `compact`, with longer texts and more tags and header names. Any
    // leftover from this record would show in the output.
    const std::string before =
        R"({"request_id":"r0-longer","timestamp":"x","method":"PUT","path":"/q","host":"other","client_ip":"ip6",)"
        R"("status":404,"duration_ms":99999,"cache_status":"MISS","bytes_sent":5,"query":"b=2","cache_age":7,)"
        R"("cache_ttl":8,"cache_tags":["u1","u2","u3"],"backend":"api","backend_duration_ms":6,)"
        R"("request_headers":{"a":"9","z":"0"},"response_headers":{"c":"4","d":"5"}})";
    auto with = [&](std::string_view from, std::string_view to) {
        std::string data = compact;
        return data.replace(data.find(from), from.size(), to);
    };
    // Each variant changes `compact` in one way that takes the event off the compact path. The
    // changes include escapes, white space, unknown members, a twelve-digit number and a repeated
    // header name.
    const std::vector<std::pair<const char*, std::string>> variants = {
        {"white space before the object", " " + compact},
        {"white space after the object", compact + "\n"},
        {"escape in the first value", with(R"("r1")", R"("\u00721")")},
        {"escape in the last value", with(R"("c":"3")", R"("c":"\u0033")")},
        {"escaped key", with(R"("cache_ttl")", R"("cache\u005fttl")")},
        {"white space in the tag list", with(R"(["t1","t2"])", R"([ "t1" , "t2" ])")},
        {"white space in a header map", with(R"({"c":"3"})", R"({ "c" : "3" })")},
        {"white space after a comma", with(R"(,"backend")", R"(, "backend")")},
        {"unknown key last", with(R"("3"}})", R"("3"},"extra":[1,{"x":null}]})")},
        {"number of many digits", with(R"("cache_ttl":2)", R"("cache_ttl":2,"big":123456789012)")},
        {"repeated header name", with(R"({"b":"2","a":"1"})", R"({"b":"0","a":"1","b":"2"})")},
    };
    auto json = [](const RequestEvent& e) {
        std::string out;
        format_request_event(out, e, "json", false, false);
        return out;
    };
    // The reference comes from a fresh record, with no earlier event in it.
    const std::string expected = json(*parse_request_event(compact));
    RequestEvent reused;
    for (const auto& [name, data] : variants) {
        ASSERT_TRUE(read_request_event(before, reused).ok());
        ASSERT_TRUE(read_request_event(data, reused).ok()) << name;
        EXPECT_EQ(json(reused), expected) << name;
    }
    // The JSON output lists header names sorted, even though "b" came before "a".
    EXPECT_NE(expected.find(R"("request_headers":{"a":"1","b":"2"})"), std::string::npos)
        << expected;
}

// A reused record refills its header maps in place: names kept, added,
// dropped and repeated, across maps of a few and of many names.
TEST(ReadRequestEvent, HeaderMapsRefilledInPlace) {
    // Gives the i-th name the value "v<i>", with a fixed one-name response map.
    auto headers = [](const std::vector<std::string>& names) {
        std::string map = "{";
        for (size_t i = 0; i < names.size(); ++i) {
            map += (i ? "," : "") + ("\"" + names[i] + "\":\"v" + std::to_string(i) + "\"");
        }
        return object(R"("request_headers":)" + map + R"(},"response_headers":{"x":"1"})");
    };
    auto json = [](const RequestEvent& e) {
        std::string out;
        format_request_event(out, e, "json", false, false);
        return out;
    };
    // The maps alternate between growing, shrinking, repeating and emptying, so a map refilled in
    // place must drop, keep and add names each time.
    const std::vector<std::vector<std::string>> maps = {
        {"b", "a", "c"},
        {"a", "n1", "n2", "n3", "n4", "n5", "n6", "n7", "n8", "n9",
         "c"},  // more new names than are tracked
        {"b", "a", "c"},
        {"a", "a", "d"},  // a name given twice keeps its last value
        {"n1", "n2", "n3", "n4", "n5", "n6", "n7", "n8", "n9"},
        {},
        {"n9", "z"},
    };
    RequestEvent reused;
    for (const auto& names : maps) {
        const std::string data = headers(names);
        ASSERT_TRUE(read_request_event(data, reused).ok()) << data;
        EXPECT_EQ(json(reused), json(*parse_request_event(data))) << data;
    }
    // Only the last map's two names remain; n1 to n8 from earlier reads are gone.
    EXPECT_EQ(*reused.request_headers, (HeaderMap{{"n9", "v0"}, {"z", "v1"}}));
}

TEST(ParseRequestEvent, ArrayFormReadsLikeTheObject) {
    // Eighteen values in field order; 404 and 7 fill status and duration_ms, and "MISS" fills
    // cache_status.
    auto from_array = parse_request_event(
        R"(["r1","2024","GET","/p","a=1","h","ip",404,7,"MISS",1,2,["t"],"web",3,4,{"a":"1"},{}])");
    auto from_object = parse_request_event(
        R"({"request_id":"r1","timestamp":"2024","method":"GET","path":"/p","query":"a=1","host":"h",)"
        R"("client_ip":"ip","status":404,"duration_ms":7,"cache_status":"MISS","cache_age":1,"cache_ttl":2,)"
        R"("cache_tags":["t"],"backend":"web","backend_duration_ms":3,"bytes_sent":4,)"
        R"("request_headers":{"a":"1"},"response_headers":{}})");
    ASSERT_TRUE(from_array.ok()) << from_array.error().message();
    ASSERT_TRUE(from_object.ok()) << from_object.error().message();
    std::string a, o;
    format_request_event(a, *from_array, "json", false, false);
    format_request_event(o, *from_object, "json", false, false);
    EXPECT_EQ(a, o);
}

// Adds the optional fields the pretty line shows after the duration: query, age 30, ttl 270 and
// two tags.
RequestEvent sample() {
    auto e = parse_request_event(object(
        R"("query":"ref=home","cache_age":30,"cache_ttl":270,"cache_tags":["product","catalog"])"));
    return *e;
}

std::string times(size_t n, std::string_view text) {
    std::string out;
    while (n--) out += text;
    return out;
}

// Any format other than exactly "json" gives the pretty line.
std::string pretty(const RequestEvent& e, bool headers = false, bool colour = false,
                   std::string_view format = "pretty") {
    std::string out;
    format_request_event(out, e, format, headers, colour);
    return out;
}

TEST(PrintRequestEvent, PrettyLineColumns) {
    RequestEvent e = sample();
    e.path = "/products/123";
    // The method is right-aligned in 6 columns, giving "   GET". Path and query fill 50 columns:
    // "/products/123?ref=home" is 22 characters, plus 28 spaces.
    EXPECT_EQ(pretty(e), "10:15:02    GET /products/123?ref=home" + std::string(28, ' ') +
                             " 200 HIT   12ms age:30s ttl:270s [product,catalog]\n");
}

TEST(PrintRequestEvent, PrettyPieces) {
    struct Case {
        const char* name;
        void (*change)(RequestEvent&);
        std::string expected_line;  // without the line feed
    };
    const std::string path50 = "/" + std::string(49, 'x');
    const std::vector<Case> cases = {
        {"short timestamp", [](RequestEvent& e) { e.timestamp = "2024-05-01T10:15:0"; },
         "??:??:??"},
        {"multi-byte at 11",
         [](RequestEvent& e) {
             // Split so the "0" is not read as a third hex digit of "\xA9".
             e.timestamp =
                 "2024-05-01\xC3\xA9"
                 "0:15:02Z";
         },
         "??:??:??"},
        {"long method pushes the line", [](RequestEvent& e) { e.method = "OPTIONS"; },
         "10:15:02 OPTIONS /p"},
        {"path of exactly 50",
         [](RequestEvent& e) { e.query.reset(), e.path = "/" + std::string(49, 'x'); },
         "10:15:02    GET /" + std::string(49, 'x') + " 200"},
        {"path of 51 shortened",
         [](RequestEvent& e) { e.query.reset(), e.path = "/" + std::string(50, 'x'); },
         "10:15:02    GET /" + std::string(46, 'x') + "... 200"},
        {"escape counts towards the width",
         [](RequestEvent& e) { e.query.reset(), e.path = "/\x1b" + std::string(44, 'x'); },
         "10:15:02    GET /\\u{1b}" + std::string(40, 'x') + "... 200"},
        {"50 characters in more bytes are not cut",
         [](RequestEvent& e) {
             // 1 + 47 + 2 = 50 characters in 53 bytes, exactly the width, so no cut.
             e.query.reset(), e.path = "/" + std::string(47, 'x') + "\xc3\xa9\xe2\x82\xac";
         },
         "10:15:02    GET /" + std::string(47, 'x') + "\xc3\xa9\xe2\x82\xac 200"},
        {"cut after the 47th character, not byte",
         [](RequestEvent& e) {
             // 51 characters. The first 47 are "/", 45 x's and é, so the cut falls after é and
             // before the three-byte €.
             e.query.reset(), e.path = "/" + std::string(45, 'x') + "\xc3\xa9\xe2\x82\xacyzw";
         },
         "10:15:02    GET /" + std::string(45, 'x') + "\xc3\xa9... 200"},
        {"cut inside the query",
         [](RequestEvent& e) {
             // "/" plus 39 x's is 40 characters and "?a=" brings 43. Four é reach 47, and "..."
             // makes 50.
             e.path = "/" + std::string(39, 'x'), e.query = "a=" + times(8, "\xc3\xa9");
         },
         "10:15:02    GET /" + std::string(39, 'x') + "?a=" + times(4, "\xc3\xa9") + "... 200"},
        {"query padded by characters",
         [](RequestEvent& e) { e.path = "/\xc3\xa9", e.query = "\xe2\x82\xac"; },
         "10:15:02    GET /\xc3\xa9?\xe2\x82\xac" + std::string(46, ' ') + " 200"},
        {"method padded by characters", [](RequestEvent& e) { e.method = "G\xc3\x89T"; },
         "10:15:02    G\xc3\x89T /p"},
        {"escaped method counts its escape", [](RequestEvent& e) { e.method = "\x1bG"; },
         "10:15:02 \\u{1b}G /p"},
        {"other cache status shown as sent", [](RequestEvent& e) { e.cache_status = "Hit-Fresh"; },
         "Hit-Fresh"},
        {"lower-case hit upper-cased", [](RequestEvent& e) { e.cache_status = "hit"; }, " HIT "},
        {"age without ttl", [](RequestEvent& e) { e.cache_ttl.reset(); }, "12ms age:30s ["},
        {"ttl without age", [](RequestEvent& e) { e.cache_age.reset(); }, "12ms [product"},
        {"three tags",
         [](RequestEvent& e) {
             // Three tags are printed in full.
             e.cache_tags = {{"a", "b", "c"}};
         },
         "[a,b,c]"},
        {"five tags",
         [](RequestEvent& e) {
             // Past three tags the rest are counted: five tags print three and "+2".
             e.cache_tags = {{"a", "b", "c", "d", "e"}};
         },
         "[a,b,c,+2]"},
        {"empty tags", [](RequestEvent& e) { e.cache_tags.emplace(); }, "ttl:270s\n"},
        {"long duration", [](RequestEvent& e) { e.duration_ms = 123456; }, " 123456ms"},
    };
    for (const Case& c : cases) {
        RequestEvent e = sample();
        c.change(e);
        const std::string out = pretty(e);
        // Cases check for one piece of the line, not the whole line.
        EXPECT_NE(out.find(c.expected_line), std::string::npos) << c.name << ": " << out;
    }
}

TEST(PrintRequestEvent, ColoursOnlyWhenAsked) {
    RequestEvent e = sample();
    const std::string coloured = pretty(e, false, true);
    // 200 is coloured green and HIT bold green.
    EXPECT_NE(coloured.find("\x1b[32m200\x1b[0m"), std::string::npos);
    EXPECT_NE(coloured.find("\x1b[1;32mHIT\x1b[0m"), std::string::npos);
    e.status = 600;
    // A status of 600 still prints, without colour.
    EXPECT_NE(pretty(e, false, true).find(" 600 "), std::string::npos);
    // With colour off, no escape character appears at all.
    EXPECT_EQ(pretty(e).find('\x1b'), std::string::npos);
}

// The cache status is compared by its full upper case: plain ASCII words
// are upper-cased eight bytes at once, others character by character.
TEST(PrintRequestEvent, CacheStatusByUpperCase) {
    // Unicode upper case turns the long s into S and the dotless i into I, matching STALE and HIT.
    // The ligature upper-cases to ST, making PAST, which is no known status, so it prints as sent.
    // A known word with extra or missing letters, or with a NUL or escape, is not coloured.
    const std::pair<std::string, std::string> cases[] = {
        {"Miss", "\x1b[33mMISS\x1b[0m"},
        {"expired", "\x1b[2;33mEXPIRED\x1b[0m"},
        {"eRRoR", "\x1b[1;31mERROR\x1b[0m"},
        {"\xc5\xbftale", "\x1b[33mSTALE\x1b[0m"},  // long s
        {"h\xc4\xb1t", "\x1b[1;32mHIT\x1b[0m"},    // dotless i
        {"pa\xef\xac\x86", "pa\xef\xac\x86"},      // "st" ligature: PAST is no word
        {"EXPIREDX", "EXPIREDX"},
        {"HI", "HI"},
        {std::string("HIT\0", 4), "HIT\\u{0}"},
        {"hit\x1b", "hit\\u{1b}"},
    };
    for (const auto& [status, shown] : cases) {
        RequestEvent e = sample();
        e.cache_status = status;
        // The status must sit between the reset closing the previous coloured span and the dim
        // span that follows. So an uncoloured status is checked in its own slot too.
        EXPECT_NE(pretty(e, false, true).find("\x1b[0m " + shown + " \x1b[2m"), std::string::npos)
            << shown;
    }
}

TEST(PrintRequestEvent, Headers) {
    RequestEvent e = sample();
    // With headers asked for, an empty line follows the event even when both maps are absent.
    EXPECT_TRUE(pretty(e, true).ends_with("[product,catalog]\n\n"));  // both maps absent
    e.request_headers.emplace();
    e.response_headers = HeaderMap{{"x-b", "2"}, {"Content-Type", "text/\x1b[31mred"}};
    const std::string out = pretty(e, true);
    // Names are listed sorted, with counts per map, and values are escaped like the rest of the
    // line.
    EXPECT_TRUE(
        out.ends_with("  Request Headers (0)\n"
                      "  Response Headers (2)\n"
                      "    Content-Type: text/\\u{1b}[31mred\n"
                      "    x-b: 2\n"
                      "\n"))
        << out;
    // Without the flag, no header block is printed.
    EXPECT_EQ(pretty(e, false).find("Headers"), std::string::npos);
}

TEST(PrintRequestEvent, JsonLine) {
    std::string data = object(R"("bytes_sent":5)");
    data.replace(data.find(R"("/p")"), 4, R"("/a\"b\u0001\u007f")");
    auto e = parse_request_event(data);
    ASSERT_TRUE(e.ok()) << e.error().message();
    EXPECT_EQ(
        pretty(*e, true, true, "json"),
        R"({"request_id":"r1","timestamp":"2024-05-01T10:15:02.123Z","method":"GET",)"
        R"("path":"/a\"b\u0001\u007f","query":null,"host":"example.com","client_ip":"10.0.0.1",)"
        R"("status":200,"duration_ms":12,"cache_status":"HIT","cache_age":null,"cache_ttl":null,)"
        R"("cache_tags":null,"backend":null,"backend_duration_ms":null,"bytes_sent":5,)"
        R"("request_headers":null,"response_headers":null})"
        "\n");
    // Only exactly "json" selects JSON.
    EXPECT_EQ(pretty(*e, false, false, "JSON").front(), '1');
}

}  // namespace
}  // namespace corvane::cli
