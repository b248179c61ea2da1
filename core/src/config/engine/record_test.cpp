/*
 * Checks the record reader on TOML and JSON input through the toy records: defaults, every field
 * kind, exact error texts with their positions and key paths, hiding of secrets and URL
 * credentials, field-wise equality, and the streamed JSON reader. Most JSON cases are also passed
 * to expect_streamed_alike, which reads the text both whole and streamed and requires the same
 * record or the same error. The streamed tests then show where the two readers part: streamed
 * reading fails at the first faulty key, before any broken text after it.
 */
#include "config/engine/record.hpp"

#include <gtest/gtest.h>

#include "config/engine/toy_records_test.hpp"

namespace corvane::config {
namespace {

using toy::Toy;

// Lets one case table mix inputs of both syntaxes; read_toy turns the tag into the matching
// reader.
enum class On { Toml, Json };

// JSON goes through the whole-document reader here; the streamed reader is compared against it
// separately in expect_streamed_alike.
ReadResult<Toy> read_toy(On format, std::string_view text) {
    return format == On::Toml ? read_toml_text<Toy>(text) : read_json<Toy>(text);
}

// A JSON text with one fault fails alike when read while it is parsed.
template <class R>
void expect_streamed_alike(std::string_view json) {
    auto whole = read_json<R>(json);
    auto streamed = read_json_streamed<R>(json);
    // Both readers must agree on success or failure before anything else is compared, since the
    // value or error of a failed result cannot be used.
    ASSERT_EQ(bool(whole), bool(streamed)) << json;
    if (whole) {
        // same_fields compares only the fields the record declares, so an equal pair here means
        // every declared field was read alike.
        EXPECT_TRUE(same_fields(*whole, *streamed)) << json;
        return;
    }
    // Beyond the text, the secret flag and the span (end, secret_from) must match too, so a
    // streamed error hides exactly what a whole read hides.
    EXPECT_EQ(streamed.error().text(), whole.error().text()) << json;
    EXPECT_EQ(streamed.error().secret, whole.error().secret) << json;
    EXPECT_EQ(streamed.error().end, whole.error().end) << json;
    EXPECT_EQ(streamed.error().secret_from, whole.error().secret_from) << json;
}

// Only the required name is given in each syntax; both records must come out with the same
// defaults.
TEST(RecordReader, EmptyAbsentAndDefaultAgree) {
    auto t = read_toml_text<Toy>("name = \"a\"\n");
    ASSERT_TRUE(t) << t.error().text();
    auto j = read_json<Toy>(R"({"name": "a"})");
    ASSERT_TRUE(j) << j.error().text();
    // Walks both records so each default is checked once per syntax.
    for (const Toy* toy : {&*t, &*j}) {
        EXPECT_EQ(toy->name, "a");
        EXPECT_TRUE(toy->enabled);
        EXPECT_EQ(toy->level, 3);
        EXPECT_EQ(toy->timeout, Duration::from_secs(30));
        EXPECT_EQ(toy->inner.port, 80);
        EXPECT_FALSE(toy->extra.has_value());
        EXPECT_FALSE(toy->token.has_value());
        EXPECT_EQ(toy->listen.text(), "127.0.0.1:8080");
    }
    // An empty sub-table, an absent one and the array form with no elements agree.
    auto empty = read_toml_text<Toy>("name = \"a\"\n[inner]\n");
    // A "[inner]" header with no keys reads like an absent table: port keeps its default of 80 and
    // note stays unset.
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->inner.port, 80);
    EXPECT_FALSE(empty->inner.note.has_value());
}

// One TOML document that sets each field kind, to check conversions and the alternate forms.
TEST(RecordReader, ReadsEveryFeature) {
    auto t = read_toml_text<Toy>(R"(
title = "t"
enabled = false
level = 255
offset = -7
ratio = 2
timeout = "1h 30m"
limit = "1.5 KiB"
mode = { careful = {} }
tags = ["b", "a", "b"]
weights = { z = 1, a = 2 }
extra = [9, "n"]
token = "s3cr3t"
listen = "[::1]:9000"
trusted = ["10.0.0.0/8", "fd00::/8"]
file = "/etc/x.pem"
[free]
when = 1979-05-27
list = [1, { k = "v" }]
)");
    ASSERT_TRUE(t) << t.error().text();
    // The document sets "title", not "name", yet name holds "t", so "title" fills the same field;
    // the duplicate-field cases below depend on this.
    EXPECT_EQ(t->name, "t");
    EXPECT_FALSE(t->enabled);
    EXPECT_EQ(t->level, 255);
    EXPECT_EQ(t->offset, -7);
    // The TOML integer 2 is accepted for the floating field ratio.
    EXPECT_EQ(t->ratio, 2.0);
    // "1h 30m" is 3600 + 1800 = 5400 seconds.
    EXPECT_EQ(t->timeout, Duration::from_secs(5400));
    // "1.5 KiB" is 1.5 × 1024 = 1536 bytes.
    EXPECT_EQ(t->limit.bytes, 1536u);
    // The table form { careful = {} } reads as toy::Mode::Safe, so the careful variant maps to the
    // same value as safe.
    EXPECT_EQ(t->mode, toy::Mode::Safe);
    // The sequence keeps the given order and the repeated "b".
    EXPECT_EQ(t->tags, (std::vector<std::string>{"b", "a", "b"}));
    EXPECT_EQ(t->weights.at("a"), 2u);
    ASSERT_TRUE(t->extra);
    // extra was written positionally as [9, "n"]: the first element fills port, the second note.
    EXPECT_EQ(t->extra->port, 9);
    EXPECT_EQ(t->extra->note, "n");
    EXPECT_EQ(t->token->view(), "s3cr3t");
    EXPECT_EQ(t->listen.text(), "[::1]:9000");
    EXPECT_EQ(t->trusted[1].text(), "fd00::/8");
    EXPECT_EQ(t->file, "/etc/x.pem");
    ASSERT_TRUE(t->free);
    // The free table holds any TOML value, and a date stays a datetime rather than becoming a
    // string.
    EXPECT_TRUE(t->free->find("when")->is_datetime());
}

// Each bad input must fail with this exact text, position included. In TOML a value error points
// at the value's first character: "level = 256" gives column 9. In JSON it points at the value's
// last character: in {"name": "a", "level": -1} that is the "1" at column 25.
TEST(RecordReader, MessagesInBothFormats) {
    // The accepted keys in declared order, quoted in full by every unknown-field message. There
    // are 17 of them, which matches the "17 elements" the positional JSON form asks for.
    const std::string all =
        "one of `name`, `enabled`, `level`, `offset`, `ratio`, `timeout`, `limit`, `mode`, `tags`, "
        "`weights`, "
        "`extra`, `inner`, `token`, `listen`, `trusted`, `free`, `file`";
    struct Case {
        On format;
        const char* input;
        // Compared with ReadError::text(), which carries the message and then the position.
        std::string error;  // ReadError::text()
    };
    // JSON key errors point at the key's closing quote: in {"Name": 1} that is column 7. A key and
    // the title key that fills the same field count as a duplicate of name. Mode accepts a string,
    // or a one-key table whose value is an empty array or table in TOML and null in JSON.
    const Case cases[] = {
        {On::Toml, "", "missing field `name` at line 1 column 1"},
        {On::Json, "{}", "missing field `name` at line 1 column 2"},
        {On::Toml, "name = \"a\"\nzzz = 1",
         "unknown field `zzz`, expected " + all + " at line 2 column 1"},
        {On::Json, "{\"Name\": 1}",
         "unknown field `Name`, expected " + all + " at line 1 column 7"},
        {On::Json, "{\"name\": \"a\", \"title\": \"b\"}",
         "duplicate field `name` at line 1 column 21"},
        {On::Toml, "name = \"a\"\ntitle = \"b\"", "duplicate field `name` at line 2 column 1"},
        {On::Toml, "name = \"a\"\nlevel = 256",
         "invalid value: integer `256`, expected u8 at line 2 column 9"},
        {On::Json, "{\"name\": \"a\", \"level\": -1}",
         "invalid value: integer `-1`, expected u8 at line 1 column 25"},
        {On::Toml, "name = \"a\"\nlevel = 1.5",
         "invalid type: floating point `1.5`, expected u8 at line 2 column 9"},
        {On::Json, "{\"name\": \"a\", \"offset\": 3000000000}",
         "invalid value: integer `3000000000`, expected i32 at line 1 column 34"},
        {On::Json, "{\"name\": \"a\", \"ratio\": \"x\"}",
         "invalid type: string \"x\", expected f64 at line 1 column 26"},
        {On::Json, "{\"name\": null}", "invalid type: null, expected a string at line 1 column 13"},
        {On::Json, "{\"name\": \"a\", \"enabled\": \"yes\"}",
         "invalid type: string \"yes\", expected a boolean at line 1 column 30"},
        {On::Toml, "name = \"a\"\ntimeout = 30",
         "invalid type: integer `30`, expected a duration at line 2 column 11"},
        {On::Toml, "name = \"a\"\ntimeout = \"30\"",
         "invalid value: string \"30\", expected a duration at line 2 column 11"},
        {On::Json, "{\"name\": \"a\", \"limit\": 5}",
         "invalid type: integer `5`, expected a string at line 1 column 24"},
        {On::Toml, "name = \"a\"\nlimit = \"10 kibx\"",
         "couldn't parse \"kibx\" into a known SI unit, Failed to parse unit \"kib...\" (accepted "
         "units, in any case: "
         "b, k/kb, m/mb, g/gb, t/tb, p/pb, e/eb, ki/kib, mi/mib, gi/gib, ti/tib, pi/pib, ei/eib) "
         "at line 2 column 9"},
        {On::Toml, "name = \"a\"\nmode = \"slow\"",
         "unknown variant `slow`, expected one of `fast`, `safe`, `careful` at line 2 column 8"},
        {On::Toml, "name = \"a\"\nmode = 1", "wanted string or table at line 2 column 8"},
        {On::Toml, "name = \"a\"\nmode = {}",
         "wanted exactly 1 element, found 0 elements at line 2 column 8"},
        {On::Toml, "name = \"a\"\nmode = { fast = [], safe = [] }",
         "wanted exactly 1 element, more than 1 element at line 2 column 8"},
        {On::Toml, "name = \"a\"\nmode = { fast = [1] }",
         "expected empty array at line 2 column 17"},
        {On::Toml, "name = \"a\"\nmode = { fast = { a = 1 } }",
         "expected empty table at line 2 column 17"},
        {On::Toml, "name = \"a\"\nmode = { fast = \"x\" }",
         "expected table, found string at line 2 column 17"},
        {On::Json, "{\"name\": \"a\", \"mode\": 1}", "expected value at line 1 column 23"},
        {On::Json, "{\"name\": \"a\", \"mode\": {\"fast\": 1}}",
         "invalid type: integer `1`, expected unit at line 1 column 32"},
        {On::Toml, "name = \"a\"\ntags = \"x\"",
         "invalid type: string \"x\", expected a sequence at line 2 column 8"},
        {On::Toml, "name = \"a\"\nweights = [1]",
         "invalid type: sequence, expected a map at line 2 column 11"},
        {On::Toml, "name = \"a\"\ninner = 5",
         "invalid type: integer `5`, expected struct Inner at line 2 column 9"},
        {On::Toml, "name = \"a\"\ninner = 1979-05-27",
         "unknown field `$__toml_private_datetime`, expected `port` or `note` at line 2 column 9"},
        {On::Toml, "name = \"a\"\nextra = []",
         "invalid length 1, expected struct Inner with 2 elements at line 2 column 9"},
        {On::Json, "{\"name\": \"a\", \"extra\": [1]}",
         "invalid length 1, expected struct Inner with 2 elements at line 1 column 26"},
        {On::Json, "{\"name\": \"a\", \"extra\": [1, \"n\", 3]}",
         "trailing characters at line 1 column 33"},
        {On::Toml, "name = \"a\"\nlisten = \"localhost:80\"",
         "invalid socket address syntax; a host name is not accepted here, only an IP address and "
         "port, such as "
         "127.0.0.1:8080 at line 2 column 10"},
        {On::Toml, "name = \"a\"\ntrusted = [\"10.0.0.0/33\"]",
         "invalid IP address syntax at line 2 column 12"},
        {On::Toml, "name = \"a\"\ntrusted = [5]",
         "invalid type: integer `5`, expected IPv4 or IPv6 network address at line 2 column 12"},
        {On::Json, "{\"name\": \"a\", \"free\": {\"a\": null}}",
         "invalid type: null, expected any valid TOML value at line 1 column 32"},
        {On::Toml, "name = \"a\"\nfile = 1",
         "invalid type: integer `1`, expected path string at line 2 column 8"},
        {On::Json, "[]",
         "invalid length 0, expected struct Toy with 17 elements at line 1 column 2"},
        {On::Json, "[\"a\", true, 3, 0, 0.5, \"30s\", 5]",
         "invalid type: integer `5`, expected a string at line 1 column 31"},
        {On::Json, "\"x\"", "invalid type: string \"x\", expected struct Toy at line 1 column 3"},
    };
    // Each case must fail with its text, and each JSON case must also fail the same way when
    // streamed.
    for (const Case& c : cases) {
        auto r = read_toy(c.format, c.input);
        ASSERT_FALSE(r) << c.input;
        EXPECT_EQ(r.error().text(), c.error) << c.input;
        if (c.format == On::Json) expect_streamed_alike<Toy>(c.input);
    }
}

// The error keeps the key path apart from the message and the position.
TEST(RecordReader, ErrorsCarryTheKeyPath) {
    auto r = read_toml_text<Toy>("name = \"a\"\n[inner]\nport = \"x\"\n");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().dotted_path(), "inner.port");
    EXPECT_EQ(r.error().message, "invalid type: string \"x\", expected u16");
    EXPECT_EQ(r.error().pos, (Position{3, 8}));
    auto w = read_toml_text<Toy>("name = \"a\"\n[weights]\nb = -1\n");
    ASSERT_FALSE(w);
    // A map entry adds its own key to the path, so the bad value under [weights] is reported at
    // weights.b.
    EXPECT_EQ(w.error().dotted_path(), "weights.b");
}

TEST(RecordReader, FormatDifferences) {
    // JSON null unsets an optional; TOML ignores surplus array elements.
    auto j = read_json<Toy>(R"({"name": "a", "extra": null, "token": null, "inner": [7, null]})");
    ASSERT_TRUE(j) << j.error().text();
    EXPECT_FALSE(j->extra);
    EXPECT_EQ(j->inner.port, 7);
    // A positional form that stops early leaves the later keys at their defaults.
    auto short_form = read_json<Toy>(R"(["a", false])");
    ASSERT_TRUE(short_form) << short_form.error().text();
    EXPECT_FALSE(short_form->enabled);
    EXPECT_EQ(short_form->limit.bytes, 1024u);
    // The third element, 99, has no field and is dropped without error in TOML.
    auto t = read_toml_text<Toy>("name = \"a\"\ninner = [7, \"n\", 99]\n");
    ASSERT_TRUE(t) << t.error().text();
    EXPECT_EQ(t->inner.note, "n");
    // The JSON value format sorts keys and keeps the last of repeated ones.
    auto doc = parse_json(R"({"name": "a", "zzz": 1, "name": "b"})");
    ASSERT_TRUE(doc);
    // The same repeated "ok" that fails as a duplicate when read from text succeeds from a parsed
    // value, with the last value, true, kept.
    auto v = read_json_value<toy::Answer>(*parse_json(R"({"ok": false, "ok": true})"));
    ASSERT_TRUE(v) << v.error().text();
    EXPECT_TRUE(v->ok);
    auto sorted = read_json_value<Toy>(*doc);
    ASSERT_FALSE(sorted);
    // rfind from position 0 tests whether the text starts with the message, leaving out the
    // expected list and position that follow it.
    EXPECT_EQ(sorted.error().text().rfind("unknown field `zzz`", 0), 0u);
}

// A secret never reaches a reading error, and URL credentials reach none
// whatever the key; the key, the expectation and the position stay.
TEST(RecordReader, ErrorsHideSecretsAndUrlCredentials) {
    struct Case {
        On format;
        const char* input;
        const char* error;
        // Whether the error marks its value as secret; URL credentials are hidden without setting
        // it.
        bool secret;
    };
    const Case cases[] = {
        {On::Toml, "name = \"a\"\ntoken = 123456\n",
         "invalid type: integer `[REDACTED]`, expected a string at line 2 column 9", true},
        {On::Toml, "name = \"a\"\ntoken = [\"pw\"]\n",
         "invalid type: sequence, expected a string at line 2 column 9", true},
        {On::Json, R"({"name": "a", "token": 1.5})",
         "invalid type: floating point `[REDACTED]`, expected a string at line 1 column 26", true},
        {On::Json, R"({"name": "a", "token": true})",
         "invalid type: boolean `[REDACTED]`, expected a string at line 1 column 27", true},
        {On::Toml, "name = \"a\"\nlevel = \"redis://u:pw@h/0\"\n",
         "invalid type: string \"redis://u:[REDACTED]@h/0\", expected u8 at line 2 column 9",
         false},
        {On::Json, R"({"name": "a", "mode": "http://tok@h"})",
         "unknown variant `http://[REDACTED]@h`, expected one of `fast`, `safe`, `careful` at line "
         "1 column 36",
         false},
        {On::Toml, "name = \"a\"\nlevel = 5000\n",
         "invalid value: integer `5000`, expected u8 at line 2 column 9", false},
    };
    for (const Case& c : cases) {
        auto r = read_toy(c.format, c.input);
        ASSERT_FALSE(r) << c.input;
        EXPECT_EQ(r.error().text(), c.error) << c.input;
        EXPECT_EQ(r.error().secret, c.secret) << c.input;
        if (c.format == On::Json) expect_streamed_alike<Toy>(c.input);
    }
    // The flag holds only while the secret is read: a later key shows its value.
    auto later = read_toml_text<Toy>("name = \"a\"\ntoken = \"ok\"\ntrusted = 5\n");
    ASSERT_FALSE(later);
    EXPECT_EQ(later.error().message, "invalid type: integer `5`, expected a sequence");
    EXPECT_FALSE(later.error().secret);
}

// Answer takes keys it does not know ("extra" here) without error, but still requires ok and
// refuses a repeated key.
TEST(RecordReader, TolerantAnswers) {
    auto ok = read_json<toy::Answer>(
        R"({"extra": {"deep": [1, 2]}, "ok": true, "count": 18446744073709551615})");
    ASSERT_TRUE(ok) << ok.error().text();
    EXPECT_TRUE(ok->ok);
    // 18446744073709551615 is the largest u64 and reads in full.
    EXPECT_EQ(ok->count, UINT64_MAX);
    struct Case {
        const char* input;
        const char* error;
    };
    const Case cases[] = {
        {R"({"count": 1})", "missing field `ok` at line 1 column 12"},
        {R"({"ok": true, "ok": true})", "duplicate field `ok` at line 1 column 17"},
        {R"({"ok": 1})", "invalid type: integer `1`, expected a boolean at line 1 column 8"},
        {R"({"ok": true, "count": -1})",
         "invalid value: integer `-1`, expected u64 at line 1 column 24"},
        {R"({"ok": true,})", "trailing comma at line 1 column 13"},
    };
    for (const Case& c : cases) {
        auto r = read_json<toy::Answer>(c.input);
        ASSERT_FALSE(r) << c.input;
        EXPECT_EQ(r.error().text(), c.error) << c.input;
        // Every tolerant case must also fail alike when streamed.
        expect_streamed_alike<toy::Answer>(c.input);
    }
}

// A record with a member that no field names (as derived members are).
struct WithDerived {
    int32_t level = 0;
    std::vector<toy::Inner> inners;
    // Not registered in record(), so reading leaves it alone and same_fields ignores it.
    std::string derived;

    // Built once on first call as a function-local static; it registers only level and inners, in
    // that order.
    static const Record<WithDerived>& record() {
        static const Record<WithDerived> r = Record<WithDerived>("WithDerived")
                                                 .field("level", &WithDerived::level)
                                                 .field("inners", &WithDerived::inners);
        return r;
    }
};

TEST(RecordEquality, ComparesTheDeclaredFieldsOnly) {
    WithDerived a, b;
    // Differs only in the unregistered member, so the records still compare equal.
    b.derived = "filled after loading";
    EXPECT_TRUE(same_fields(a, b));
    // A vector compares by length first and then element by element through the element record's
    // fields, as the next steps show.
    b.inners.emplace_back();
    EXPECT_FALSE(same_fields(a, b));
    a.inners.emplace_back();
    EXPECT_TRUE(same_fields(a, b));
    a.inners[0].note = "n";
    EXPECT_FALSE(same_fields(a, b));

    // Every kind of field: one record read from either syntax.
    auto t = read_toml_text<Toy>(
        "name = \"a\"\nmode = \"careful\"\ntags = [\"x\"]\nweights = { w = 2 }\nextra = { port = 1 "
        "}\ntoken = \"s\"\n"
        "trusted = [\"10.0.0.0/8\"]\nfree = { k = [1, 2] }\nfile = \"/f\"\n");
    auto j = read_json<Toy>(
        R"({"name": "a", "mode": "safe", "tags": ["x"], "weights": {"w": 2}, "extra": {"port": 1},
        "token": "s", "trusted": ["10.0.0.0/8"], "free": {"k": [1, 2]}, "file": "/f"})");
    ASSERT_TRUE(t) << t.error().text();
    ASSERT_TRUE(j) << j.error().text();
    // TOML says "careful" and JSON says "safe", and both read as Mode::Safe (see
    // ReadsEveryFeature), so the records are equal.
    EXPECT_TRUE(same_fields(*t, *j));
    j->weights["w"] = 3;
    // One changed map value is enough to make them differ.
    EXPECT_FALSE(same_fields(*t, *j));
}

// Read while it is parsed, a document is read alike, and a faulty key fails
// where it stands: the broken text after it is never reached (read whole,
// the syntax error at the end comes first).
TEST(RecordReader, StreamedReadingFailsWhereTheFaultStands) {
    // Answer documents in the object form, the positional form and with surrounding blanks must
    // read alike both ways.
    for (const char* json : {
             R"({"extra": {"deep": [1, 2]}, "ok": true, "count": 18446744073709551615})",
             R"([true, 7])",
             R"( {"ok": false} )",
         })
        expect_streamed_alike<toy::Answer>(json);
    expect_streamed_alike<Toy>(
        R"({"title": "t", "enabled": false, "level": 255, "offset": -7, "ratio": 2,
            "timeout": "1h 30m", "limit": "1.5 KiB", "mode": {"careful": null},
            "tags": ["b", "a"], "weights": {"z": 1, "a": 2, "z": 3}, "extra": [9, "n"],
            "inner": {"port": 1, "note": null}, "token": "s3cr3t", "listen": "[::1]:9000",
            "trusted": ["10.0.0.0/8"], "free": {"list": [1, {"k": "v"}]}, "file": "/x.pem"})");

    // About 5000 valid members that end in a syntax error; a fault in the head must be reported
    // before the reader reaches them.
    std::string tail;
    for (int i = 0; i < 5000; ++i) tail += R"("k)" + std::to_string(i) + R"(": [1, {"a": "b"}], )";
    tail += R"("end": 0}})";  // broken: one brace too many
    struct Case {
        std::string head;
        std::string error;
    };
    const Case cases[] = {
        {R"({"ok": true, "ok": true, )", "duplicate field `ok` at line 1 column 17"},
        {R"({"ok": true, "count": "many", )",
         "invalid type: string \"many\", expected u64 at line 1 column 28"},
    };
    for (const Case& c : cases) {
        // The head's fault comes before the tail, so only the streamed reader reports it.
        const std::string json = c.head + tail;
        auto streamed = read_json_streamed<toy::Answer>(json);
        ASSERT_FALSE(streamed);
        EXPECT_EQ(streamed.error().text(), c.error);
        auto whole = read_json<toy::Answer>(json);
        ASSERT_FALSE(whole);
        // Read whole, the document is parsed fully first, so the trailing-brace error wins over
        // the fault in the head.
        EXPECT_EQ(whole.error().text().rfind("trailing characters", 0), 0u) << whole.error().text();
    }
    // A list of records is read item by item: a faulty item fails before
    // the broken text after it.
    auto items =
        read_json_streamed<WithDerived>(R"({"inners": [{"port": 1}, {"port": "x"}, )" + tail);
    ASSERT_FALSE(items);
    EXPECT_EQ(items.error().text(), "invalid type: string \"x\", expected u16 at line 1 column 37");
}

// The value of a key the record ignores is checked but not built: the
// record still reads, and a syntax error inside the value is reported with
// the text and at the place that reading the whole document gives.
TEST(RecordReader, StreamedReadingSkipsIgnoredMembers) {
    // The skipped "pad" value mixes extreme numbers, escapes, a surrogate pair, raw multibyte text
    // and empty containers. It even holds "ok" and a count of 1e300, which must not leak into the
    // record: ok and count come from the top-level keys.
    auto read = read_json_streamed<toy::Answer>(
        "{\"pad\": {\"list\": [1, -2.5e-3, 18446744073709551615, -9223372036854775808,\n"
        "  \"q\\\"b\\\\s\\u00e9\\ud83d\\ude00\\n\", \"\u00e9t\u00e9\", [[], {}], {\"\": null}],\n"
        "  \"ok\": false, \"count\": 1e300, \"nested\": {\"x\": [true, false]}},\n"
        " \"ok\": true, \"tail\": [\"x\"], \"count\": 7, \"last\": \"z\"}");
    ASSERT_TRUE(read) << read.error().text();
    EXPECT_TRUE(read->ok);
    EXPECT_EQ(read->count, 7u);

    struct Case {
        std::string input;
        const char* error;
    };
    // Each syntax fault sits inside the skipped "pad" value, yet the streamed reader must report
    // the same text and position as a whole read.
    const Case cases[] = {
        {R"({"pad": [1, 2,, 3], "ok": true})", "expected value at line 1 column 15"},
        {R"({"pad": [1, 2}, "ok": true})", "expected `,` or `]` at line 1 column 14"},
        {R"({"pad": {"a" 1}, "ok": true})", "expected `:` at line 1 column 14"},
        {R"({"pad": {"a": 1,}, "ok": true})", "trailing comma at line 1 column 17"},
        {R"({"pad": {1: 2}, "ok": true})", "key must be a string at line 1 column 10"},
        {R"({"pad": [tru], "ok": true})", "expected ident at line 1 column 13"},
        {R"({"pad": [01], "ok": true})", "invalid number at line 1 column 11"},
        {R"({"pad": [1, 1e999], "ok": true})", "number out of range at line 1 column 17"},
        {"{\"ok\": true,\n \"pad\": [\"a\\x\"]}", "invalid escape at line 2 column 13"},
        {R"({"pad": "\ud800", "ok": true})", "unexpected end of hex escape at line 1 column 16"},
        {"{\"pad\": \"a\tb\"}",
         "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 11"},
        {"{\"pad\": \"\xff\"}", "invalid unicode code point at line 1 column 10"},
        {R"({"ok": true, "pad": [1, {"a": [)", "EOF while parsing a list at line 1 column 31"},
        {std::string(R"({"pad": )") + std::string(200, '[') + std::string(200, ']') + "}",
         "recursion limit exceeded at line 1 column 136"},
    };
    // Checks the text directly, then with the full comparison against a whole read.
    for (const Case& c : cases) {
        auto streamed = read_json_streamed<toy::Answer>(c.input);
        ASSERT_FALSE(streamed) << c.input;
        EXPECT_EQ(streamed.error().text(), c.error) << c.input;
        expect_streamed_alike<toy::Answer>(c.input);
    }

    // Where unknown keys are refused the skipped value still marks the
    // hidden span of the error (the record holds a secret).
    expect_streamed_alike<Toy>("{\"name\": \"a\", \"tokn\": {\"k\": [1,\n  \"pw\"]}}");
}

}  // namespace
}  // namespace corvane::config
