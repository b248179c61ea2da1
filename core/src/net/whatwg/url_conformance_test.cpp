// The parser against the URL Standard's public conformance data: every case
// of urltestdata.json (parts of the parsed URL, or failure) and of
// toascii.json (IDNA mapping of hosts).
#include <gtest/gtest.h>

#include "net/whatwg/conformance_json.hpp"
#include "net/whatwg/url.hpp"

namespace corvane::net::whatwg {
namespace {

using testing::JsonReader;
using testing::JsonValue;

std::string data_file(const char* name) { return std::string(CORVANE_TESTDATA_DIR) + "/wpt-url/" + name; }

std::string field(const JsonValue& c, const char* key) {
    const JsonValue* v = c.find(key);
    return v && v->kind == JsonValue::string ? v->text : std::string();
}

TEST(UrlConformance, UrlTestData) {
    const JsonValue cases = JsonReader::read_file(data_file("urltestdata.json"));
    int checked = 0;
    for (const JsonValue& c : cases.items) {
        if (c.kind != JsonValue::object) continue;  // a comment
        ++checked;
        const std::string input = field(c, "input");
        const JsonValue* base_text = c.find("base");
        const bool expect_failure = c.find("failure") != nullptr;
        SCOPED_TRACE("input: " + input + "  base: " + (base_text->kind == JsonValue::string ? base_text->text : "null"));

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
}

TEST(UrlConformance, ToAsciiData) {
    const JsonValue cases = JsonReader::read_file(data_file("toascii.json"));
    for (const JsonValue& c : cases.items) {
        if (c.kind != JsonValue::object) continue;
        const std::string input = field(c, "input");
        SCOPED_TRACE("host: " + input);
        const JsonValue* output = c.find("output");
        const Result<Url> url = parse("https://" + input + "/x");
        if (output->kind == JsonValue::null) {
            EXPECT_FALSE(url) << "parsed as " << url->href();
        } else {
            ASSERT_TRUE(url) << url.error().message();
            EXPECT_EQ(url->hostname(), output->text);
            EXPECT_EQ(url->pathname(), "/x");
        }
    }
}

}  // namespace
}  // namespace corvane::net::whatwg
