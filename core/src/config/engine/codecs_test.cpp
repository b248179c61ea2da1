/*
 * Tests the duration and byte-size parsers with their display forms, the address and network
 * parsers with their text, and the two-pass string-keyed map codec. Parser results are variants
 * holding either the value or the exact message, and both are checked. The map test parses TOML or
 * JSON text, reads it through read_value with the source format, and checks the message and key
 * path of the first failure.
 */
#include "config/engine/codecs.hpp"

#include <gtest/gtest.h>

#include "config/engine/record.hpp"

namespace corvane::config {
namespace {

TEST(DurationCodec, ReadsTheGrammar) {
    struct Case {
        const char* text;
        uint64_t secs;
        uint32_t nanos;
    };
    // Units are case-sensitive, so "1M" and "1m" differ. "1h 30m" gives 3600 + 1800 = 5400
    // seconds, and "1w 1d" gives 604800 + 86400 = 691200. Blanks are allowed around and between
    // parts, and fractions spill into nanoseconds: "1.5ms" is 1500000 ns.
    const Case cases[] = {
        {"1h 30m", 5400, 0},
        {"1h30m", 5400, 0},
        {"90min", 5400, 0},
        {"1.5h", 5400, 0},
        {"1M", 2630016, 0},
        {"1m", 60, 0},
        {"0", 0, 0},
        {"2days", 172800, 0},
        {"1y", 31557600, 0},
        {"1w 1d", 691200, 0},
        {"500ms", 0, 500'000'000},
        {"1s 500ms", 1, 500'000'000},
        {"3\xC2\xB5s", 0, 3000},
        {"7ns", 0, 7},
        {" 5 s ", 5, 0},
        {"1.5ms", 0, 1'500'000},
    };
    for (const Case& c : cases) {
        auto r = parse_duration(c.text);
        ASSERT_TRUE(std::holds_alternative<Duration>(r))
            << c.text << ": " << std::get<std::string>(r);
        EXPECT_EQ(std::get<Duration>(r), (Duration{c.secs, c.nanos})) << c.text;
    }
}

TEST(DurationCodec, RefusesWithTheParserMessages) {
    const std::string too_large =
        "number is too large or cannot be represented without a lack of precision (values below "
        "1ns are not supported)";
    struct Case {
        const char* text;
        std::string error;
    };
    // Positions in messages are byte offsets, so the '!' in "5s!" is at 2. A bare number needs a
    // unit, and its digits are echoed in the hint. Values below one nanosecond and totals that do
    // not fit share one message; byte sizes saturate instead.
    const Case cases[] = {
        {"", "value was empty"},
        {"30", "time unit needed, for example 30sec or 30ms"},
        {"s5", "expected number at 0"},
        {"5s 3", "time unit needed, for example 3sec or 3ms"},
        {"5s!", "invalid character at 2"},
        {"5 $", "invalid character at 2"},
        {"5 parsecs",
         "unknown time unit parsecs, supported units: ns, us/\xC2\xB5s, ms, sec, min, hours, days, "
         "weeks, months, years "
         "(and few variations)"},
        {"0.5ns", too_large},
        {"99999999999999999999s", too_large},
        {"584942417356years", too_large},
    };
    for (const Case& c : cases) {
        auto r = parse_duration(c.text);
        ASSERT_TRUE(std::holds_alternative<std::string>(r)) << c.text;
        EXPECT_EQ(std::get<std::string>(r), c.error) << c.text;
    }
}

TEST(DurationCodec, DisplayFormReadsBack) {
    struct Case {
        Duration d;
        const char* text;
    };
    const Case cases[] = {
        {{0, 0}, "0s"},
        {{30, 0}, "30s"},
        {{300, 0}, "5m"},
        {{5400, 0}, "1h 30m"},
        {{3661, 0}, "1h 1m 1s"},
        {{86400, 0}, "1day"},
        {{172800, 0}, "2days"},
        {{604800, 0}, "7days"},
        {{2592000, 0}, "30days"},
        {{1, 500'000'000}, "1s 500ms"},
        {{0, 100'000'000}, "100ms"},
        {{0, 1'002'003}, "1ms 2us 3ns"},
        {{31557600 + 2 * 2630016, 0}, "1year 2months"},
    };
    // Each display form must parse back to the same duration, so the formatter and the parser
    // agree on every unit.
    for (const Case& c : cases) {
        EXPECT_EQ(format_duration(c.d), c.text);
        auto back = parse_duration(c.text);
        ASSERT_TRUE(std::holds_alternative<Duration>(back)) << c.text;
        EXPECT_EQ(std::get<Duration>(back), c.d) << c.text;
    }
    // The longest display form: every one of the nine parts.
    EXPECT_EQ(format_duration({UINT64_MAX, 999'999'999}),
              "584542046090years 7months 15days 17h 5m 3s 999ms 999us 999ns");
}

TEST(ByteSizeCodec, ReadsTheGrammar) {
    struct Case {
        const char* text;
        uint64_t bytes;
    };
    // A plain integer needs no unit and may have a leading "+". SI units step by 1000 and "i"
    // units by 1024, so "1.5KiB" is 1536. Results past 64 bits saturate to UINT64_MAX rather than
    // failing, since 20 × 2^60 exceeds 2^64.
    const Case cases[] = {
        {"1048576", 1048576},
        {"+12", 12},
        {"1M", 1000000},
        {"1Mi", 1048576},
        {"1MiB", 1048576},
        {"1.5 KB", 1500},
        {"1.5KiB", 1536},
        {"10 kb", 10000},
        {"100M", 100000000},
        {"100MiB", 104857600},
        {"5b", 5},
        {"1EiB", 1ull << 60},
        {"99999999999999999999", UINT64_MAX},
        {"20EiB", UINT64_MAX},
        {"20.5EiB", UINT64_MAX},
        {".5k", 500},
    };
    for (const Case& c : cases) {
        auto r = parse_byte_size(c.text);
        ASSERT_TRUE(std::holds_alternative<ByteSize>(r))
            << c.text << ": " << std::get<std::string>(r);
        EXPECT_EQ(std::get<ByteSize>(r).bytes, c.bytes) << c.text;
    }
}

TEST(ByteSizeCodec, RefusesWithTheParserMessages) {
    struct Case {
        const char* text;
        const char* error;
    };
    // A fraction with no unit ("1.5") and a trailing blank ("12 ") both leave an empty unit. A
    // long unit is cut in the second clause: "bogo" becomes "bog...".
    const Case cases[] = {
        {"10 bogo",
         "couldn't parse \"bogo\" into a known SI unit, Failed to parse unit \"bog...\""},
        {"10 xb", "couldn't parse \"xb\" into a known SI unit, Failed to parse unit \"xb\""},
        {"1.5", "couldn't parse \"\" into a known SI unit, Failed to parse unit \"\""},
        {"12 ", "couldn't parse \"\" into a known SI unit, Failed to parse unit \"\""},
        {"abc", "couldn't parse \"abc\" into a ByteSize, cannot parse float from empty string"},
        {"1.2.3k", "couldn't parse \"1.2.3k\" into a ByteSize, invalid float literal"},
        {"", "couldn't parse \"\" into a ByteSize, cannot parse float from empty string"},
        {"10 \xC2\xB5\xC2\xB5x",
         "couldn't parse \"\xC2\xB5\xC2\xB5x\" into a known SI unit, Failed to parse unit "
         "\"\xC2\xB5\xC2\xB5...\""},
    };
    // Appended only to unknown-unit messages, as the check below decides.
    const std::string units =
        " (accepted units, in any case: b, k/kb, m/mb, g/gb, t/tb, p/pb, e/eb, ki/kib, mi/mib, "
        "gi/gib, ti/tib, "
        "pi/pib, ei/eib)";
    for (const Case& c : cases) {
        auto r = parse_byte_size(c.text);
        ASSERT_TRUE(std::holds_alternative<std::string>(r)) << c.text;
        // An unknown unit is followed by the units that are accepted.
        const bool unit_error =
            std::string_view(c.error).find("known SI unit") != std::string_view::npos;
        EXPECT_EQ(std::get<std::string>(r), c.error + (unit_error ? units : "")) << c.text;
    }
}

TEST(ByteSizeCodec, DisplayForm) {
    // From 1024 bytes up, binary units with one decimal are used. 1000000 / 1024 = 976.56 shows as
    // "976.6 KiB", and UINT64_MAX, just under 16 × 2^60, shows as "16.0 EiB".
    EXPECT_EQ(format_byte_size({512}), "512 B");
    EXPECT_EQ(format_byte_size({1024}), "1.0 KiB");
    EXPECT_EQ(format_byte_size({10 * 1048576}), "10.0 MiB");
    EXPECT_EQ(format_byte_size({1ull << 30}), "1.0 GiB");
    EXPECT_EQ(format_byte_size({1000000}), "976.6 KiB");
    EXPECT_EQ(format_byte_size({UINT64_MAX}), "16.0 EiB");
}

TEST(NetworkValues, ParseAndDisplay) {
    // An IPv6 socket address needs brackets, ports stop at 65535, host names are refused, and an
    // IPv4 address may not be bracketed.
    EXPECT_EQ(SocketAddress::parse("[::1]:80")->text(), "[::1]:80");
    EXPECT_FALSE(SocketAddress::parse("::1:80"));
    EXPECT_FALSE(SocketAddress::parse("1.2.3.4:65536"));
    EXPECT_FALSE(SocketAddress::parse("example.com:80"));
    EXPECT_FALSE(SocketAddress::parse("[1.2.3.4]:80"));
    // A leading zero in an IPv4 part is refused.
    EXPECT_FALSE(IpAddress::parse("01.2.3.4"));
    // A network keeps its host bits as written, and only the first 8 bits decide containment here.
    auto net = IpNetwork::parse("10.1.2.3/8");
    ASSERT_TRUE(net);
    EXPECT_EQ(net->text(), "10.1.2.3/8");
    EXPECT_TRUE(net->contains(*IpAddress::parse("10.200.0.1")));
    EXPECT_FALSE(net->contains(*IpAddress::parse("11.0.0.1")));
    // A network needs a prefix length of at most 128 for IPv6.
    EXPECT_FALSE(IpNetwork::parse("10.0.0.0"));
    EXPECT_FALSE(IpNetwork::parse("::/129"));
}

// Addresses are written in the recommended form of RFC 5952.
TEST(NetworkValues, Rfc5952Text) {
    // The longest run of zero groups becomes "::", the first one on a tie. A lone zero group stays
    // as is, hex digits are lowercased, and dotted IPv4 text is kept.
    const std::pair<const char*, const char*> cases[] = {
        {"2001:DB8:0:0:0:0:0:1", "2001:db8::1"},
        {"2001:db8:0:0:1:0:0:1", "2001:db8::1:0:0:1"},
        {"2001:db8:0:1:1:1:1:1", "2001:db8:0:1:1:1:1:1"},
        {"0:0::0", "::"},
        {"::1", "::1"},
        {"::102:304", "::102:304"},
        {"::ffff:1.2.3.4", "::ffff:1.2.3.4"},
        {"fe80::1:0:0", "fe80::1:0:0"},
        {"1:0:0:2:0:0:0:3", "1:0:0:2::3"},
        {"192.0.2.7", "192.0.2.7"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(IpAddress::parse(in)->text(), out) << in;
}

// Every value is checked for its kind before any is parsed, and both passes
// go in ascending byte order of the keys in every format, so the entry
// reported does not depend on where the entries stand.
TEST(CheckedMapCodec, KindsFirstThenValuesInKeyOrder) {
    // Each value is read into a scratch string to check its kind, then parsed with duration_text,
    // which reports the parser's own messages.
    const auto codec = codecs::map_checked<std::string>(StringCodec{}, codecs::duration_text);
    using Map = std::map<std::string, Duration>;
    struct Case {
        bool toml;
        const char* text;
        std::string message;  // empty: reads
        std::vector<std::string> path;
    };
    // In the first two cases b has the wrong kind and is reported, although a's "soon" would fail
    // to parse and stands first in the TOML. In the third all values are strings, so the parse
    // pass reports b before c, because keys go a, b, c whatever the text order.
    const Case cases[] = {
        {true,
         R"(a = "soon"
b = 5)",
         "invalid type: integer `5`, expected a string",
         {"b"}},
        {false, R"({"b": 5, "a": "soon"})", "invalid type: integer `5`, expected a string", {"b"}},
        {false, R"({"c": "5 parsecs", "b": "soon", "a": "1s"})", "expected number at 0", {"b"}},
        {true, R"(x = "1s")", "", {}},
        {false, R"({"x": "1s", "x": "2s"})", "", {}},
    };
    for (const Case& c : cases) {
        // ReadResult needs an initial value, and each branch below overwrites it.
        ReadResult<Map> r = ReadError("unparsed");
        if (c.toml) {
            auto doc = parse_toml(c.text);
            ASSERT_TRUE(doc) << c.text;
            r = read_value<Map>(*doc, SourceFormat::Toml, codec);
        } else {
            auto doc = parse_json(c.text);
            ASSERT_TRUE(doc) << c.text;
            r = read_value<Map>(*doc, SourceFormat::JsonText, codec);
        }
        if (c.message.empty()) {
            // Each passing case yields one entry, since the repeated JSON key collapses into one.
            ASSERT_TRUE(r) << c.text << ": " << r.error().text();
            EXPECT_EQ(r->size(), 1u);
            continue;
        }
        ASSERT_FALSE(r) << c.text;
        EXPECT_EQ(r.error().message, c.message) << c.text;
        EXPECT_EQ(r.error().path, c.path) << c.text;
    }
    // Of the repeated keys, the last value, "2s", is kept.
    auto last = parse_json(R"({"x": "1s", "x": "2s"})");
    EXPECT_EQ(read_value<Map>(*last, SourceFormat::JsonText, codec)->at("x"),
              Duration::from_secs(2));
}

}  // namespace
}  // namespace corvane::config
