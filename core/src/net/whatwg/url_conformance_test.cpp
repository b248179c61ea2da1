// The parser against the URL Standard's public conformance data: every case
// of urltestdata.json (parts of the parsed URL, or failure) and of
// toascii.json (IDNA mapping of hosts). The standard has moved on since that
// copy: the few cases it now answers otherwise are listed below with the
// newer answer, which is the one checked, and the newer rules have cases of
// their own.
#include <gtest/gtest.h>

#include <set>

#include "net/whatwg/conformance_json.hpp"
#include "net/whatwg/url.hpp"

namespace corvane::net::whatwg {
namespace {

using testing::JsonReader;
using testing::JsonValue;

std::string data_file(const char* name) {
    return std::string(CORVANE_TESTDATA_DIR) + "/wpt-url/" + name;
}

// Cases of the data that the current standard answers otherwise: the input,
// the newer answer (href, or host for toascii.json) and why.
struct Superseded {
    const char* input;
    const char* now;
    const char* reason;
};

constexpr const char* kAsciiKept = "an all-ASCII domain that ToASCII refuses is kept, lower-cased";
constexpr const char* kCaretInPath = "^ is in the path percent-encode set";

const Superseded kSupersededUrls[] = {
    {"http://a.b.c.xn--pokxncvks", "http://a.b.c.xn--pokxncvks/", kAsciiKept},
    {"http://a.b.c.XN--pokxncvks", "http://a.b.c.xn--pokxncvks/", kAsciiKept},
    {"http://a.b.c.Xn--pokxncvks", "http://a.b.c.xn--pokxncvks/", kAsciiKept},
    {"http://10.0.0.xn--pokxncvks", "http://10.0.0.xn--pokxncvks/", kAsciiKept},
    {"http://10.0.0.XN--pokxncvks", "http://10.0.0.xn--pokxncvks/", kAsciiKept},
    {"http://10.0.0.xN--pokxncvks", "http://10.0.0.xn--pokxncvks/", kAsciiKept},
    {"foo://host/ !\"$%&'()*+,-./:;<=>@[\\]^_`{|}~",
     "foo://host/%20!%22$%&'()*+,-./:;%3C=%3E@[\\]%5E_%60%7B|%7D~", kCaretInPath},
    {"wss://host/ !\"$%&'()*+,-./:;<=>@[\\]^_`{|}~",
     "wss://host/%20!%22$%&'()*+,-./:;%3C=%3E@[/]%5E_%60%7B|%7D~", kCaretInPath},
};

const Superseded kSupersededHosts[] = {
    {"xn--a", "xn--a", kAsciiKept},         {"xn--a.xn--zca", "xn--a.xn--zca", kAsciiKept},
    {"xn--ls8h=", "xn--ls8h=", kAsciiKept}, {"xn--1ug.example", "xn--1ug.example", kAsciiKept},
    {"xn--a-yoc", "xn--a-yoc", kAsciiKept}, {"xn--zn7c.com", "xn--zn7c.com", kAsciiKept},
};

// The entry of `table` for `input`, marked as met; null when there is none.
template <size_t N>
const Superseded* superseded(const Superseded (&table)[N], std::set<std::string>& met,
                             const std::string& input) {
    for (const Superseded& s : table)
        if (input == s.input) {
            met.insert(s.input);
            return &s;
        }
    return nullptr;
}

std::string field(const JsonValue& c, const char* key) {
    const JsonValue* v = c.find(key);
    return v && v->kind == JsonValue::string ? v->text : std::string();
}

TEST(UrlConformance, UrlTestData) {
    const JsonValue cases = JsonReader::read_file(data_file("urltestdata.json"));
    int checked = 0;
    std::set<std::string> met;
    for (const JsonValue& c : cases.items) {
        if (c.kind != JsonValue::object) continue;  // a comment
        ++checked;
        const std::string input = field(c, "input");
        const JsonValue* base_text = c.find("base");
        const bool expect_failure = c.find("failure") != nullptr;
        SCOPED_TRACE("input: " + input + "  base: " +
                     (base_text->kind == JsonValue::string ? base_text->text : "null"));
        if (const Superseded* s = superseded(kSupersededUrls, met, input)) {
            const Result<Url> url = parse(input);
            ASSERT_TRUE(url) << s->reason << ": " << url.error().message();
            EXPECT_EQ(url->href(), s->now) << s->reason;
            continue;
        }

        Result<Url> base = fail("no base");
        if (base_text->kind == JsonValue::string) {
            base = parse(base_text->text);
            if (!base) {
                EXPECT_TRUE(expect_failure) << "base failed: " << base.error().message();
                continue;
            }
        }
        const Result<Url> url = parse(input, base ? &*base : nullptr);
        if (expect_failure) {
            EXPECT_FALSE(url) << "parsed as " << url->href();
            continue;
        }
        ASSERT_TRUE(url) << url.error().message();
        EXPECT_EQ(url->href(), field(c, "href"));
        EXPECT_EQ(url->protocol(), field(c, "protocol"));
        EXPECT_EQ(url->username, field(c, "username"));
        EXPECT_EQ(url->password, field(c, "password"));
        EXPECT_EQ(url->host_and_port(), field(c, "host"));
        EXPECT_EQ(url->hostname(), field(c, "hostname"));
        EXPECT_EQ(url->port_text(), field(c, "port"));
        EXPECT_EQ(url->pathname(), field(c, "pathname"));
        EXPECT_EQ(url->search(), field(c, "search"));
        EXPECT_EQ(url->hash(), field(c, "hash"));
    }
    EXPECT_EQ(checked, 601);
    EXPECT_EQ(met.size(), std::size(kSupersededUrls))
        << "a superseded case is no longer in the data";
}

TEST(UrlConformance, ToAsciiData) {
    const JsonValue cases = JsonReader::read_file(data_file("toascii.json"));
    std::set<std::string> met;
    for (const JsonValue& c : cases.items) {
        if (c.kind != JsonValue::object) continue;
        const std::string input = field(c, "input");
        SCOPED_TRACE("host: " + input);
        const JsonValue* output = c.find("output");
        const Result<Url> url = parse("https://" + input + "/x");
        if (const Superseded* s = superseded(kSupersededHosts, met, input)) {
            ASSERT_TRUE(url) << s->reason << ": " << url.error().message();
            EXPECT_EQ(url->hostname(), s->now) << s->reason;
        } else if (output->kind == JsonValue::null) {
            EXPECT_FALSE(url) << "parsed as " << url->href();
        } else {
            ASSERT_TRUE(url) << url.error().message();
            EXPECT_EQ(url->hostname(), output->text);
            EXPECT_EQ(url->pathname(), "/x");
        }
    }
    EXPECT_EQ(met.size(), std::size(kSupersededHosts))
        << "a superseded case is no longer in the data";
}

// The points on which the current standard differs from the data above.
TEST(UrlConformance, CurrentStandard) {
    struct Case {
        const char* input;
        const char* href;  // nullptr: failure
    } cases[] = {
        // An all-ASCII domain is a domain even when ToASCII refuses one of its
        // "xn--" labels; a last label that is such a label is no number.
        {"http://a.b.c.xn--pokxncvks/", "http://a.b.c.xn--pokxncvks/"},
        {"http://10.0.0.XN--pokxncvks/", "http://10.0.0.xn--pokxncvks/"},
        {"https://xn--/", "https://xn--/"},
        {"file://xn--/p", "file://xn--/p"},
        {"http://xn--a.b\xc3\xbc"
         "cher/",
         nullptr},                     // not ASCII: ToASCII decides
        {"http://xn--a.1/", nullptr},  // ends in a number that is no IPv4 address
        {"http://xn--a^b/", nullptr},  // kept, then refused for its code point
        // A space right before the query or fragment of an opaque path.
        {"non-special:opaque  ?hi", "non-special:opaque %20?hi"},
        {"non-special:opaque  #hi", "non-special:opaque %20#hi"},
        {"non-special:a b?c", "non-special:a b?c"},
        // ^ in a path.
        {"foo://host/^", "foo://host/%5E"},
        {"https://host/a^b?c^d#e^f", "https://host/a%5Eb?c^d#e^f"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const Result<Url> url = parse(c.input);
        if (!c.href) {
            EXPECT_FALSE(url) << "parsed as " << url->href();
        } else {
            ASSERT_TRUE(url) << url.error().message();
            EXPECT_EQ(url->href(), c.href);
        }
    }
}

}  // namespace
}  // namespace corvane::net::whatwg
