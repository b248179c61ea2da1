/*
 * Exercises reading and writing of `[security]` and `[[acls]]` through the whole loader. Each
 * snippet is joined to a minimal server table by with_server and loaded. Then either its shown
 * TOML and JSON are compared with exact text, or its error is matched by substring. The cases
 * cover defaults, refused values, the positional array forms, a round trip through the shown text,
 * JSON-only null handling, and the line and column carried by errors of a lone JSON file.
 */
#include "config/types/security.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "config/types/show_test_support.hpp"

using namespace corvane::config;
using namespace corvane::config::testing_support;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// The TOML writer leaves out unset optional values, so the three unset headers and
// `public_ingress` do not appear here. kDefaultJson writes them as null instead.
const char* kDefaultToml = R"([security]
trusted_proxies = []
i_understand_inert_controls = false

[security.headers]
enabled = true
content_type_options = "nosniff"
frame_options = "SAMEORIGIN"
xss_protection = "1; mode=block"
referrer_policy = "strict-origin-when-cross-origin"
)";

const char* kDefaultJson = R"("security": {
    "trusted_proxies": [],
    "headers": {
      "enabled": true,
      "content_type_options": "nosniff",
      "frame_options": "SAMEORIGIN",
      "xss_protection": "1; mode=block",
      "referrer_policy": "strict-origin-when-cross-origin",
      "strict_transport_security": null,
      "content_security_policy": null,
      "permissions_policy": null
    },
    "i_understand_inert_controls": false,
    "public_ingress": null
  })";

// An absent table, an empty table, an empty sub-table and the empty array forms of both tables all
// read as the defaults. An empty array is therefore an all-default record, not an error.
TEST(SecurityTable, DefaultsWhetherAbsentOrEmpty) {
    for (const std::string& v :
         {std::string(), std::string("[security]\n"), std::string("[security.headers]\n"),
          std::string("security = []\n"), std::string("[security]\nheaders = []\n")}) {
        LoadResult r = load_snippet(with_server(v));
        ASSERT_TRUE(r) << v << r.error().display();
        const std::string toml = show_toml(*r);
        EXPECT_EQ(toml_table(toml, "security"), kDefaultToml) << v;
        EXPECT_EQ(json_member(show_json(*r), "security"), kDefaultJson) << v;
        // With no `[[acls]]` entry, both writers still write an empty `acls` list.
        EXPECT_EQ(json_member(show_json(*r), "acls"), "\"acls\": []");
        EXPECT_THAT(toml, HasSubstr("\nacls = []\n"));
        EXPECT_FALSE(r->security.public_ingress.has_value());
        EXPECT_TRUE(r->acls.empty());
    }
}

// Each case must fail to load with a message containing the given text. The expected key lists
// follow the order of the field calls in each record().
TEST(SecurityTable, RefusedValues) {
    struct Case {
        std::string snippet;
        std::string message;
    };
    const std::string security_keys =
        "one of `trusted_proxies`, `headers`, `i_understand_inert_controls`, `public_ingress`";
    const std::string header_keys =
        "one of `enabled`, `content_type_options`, `frame_options`, `xss_protection`, "
        "`referrer_policy`, "
        "`strict_transport_security`, `content_security_policy`, `permissions_policy`";
    // A network needs an explicit prefix no longer than its address, so a bare address, `/33` on
    // IPv4 and `/129` on IPv6 all fail. The one-key-table form of `public_ingress` needs exactly
    // one key naming a variant, whose value must be an empty table. A TOML date under `headers`
    // reaches the reader as a table holding a private key. The array form of an ACL must hold both
    // elements.
    const Case cases[] = {
        {"security = 5\n", "invalid type: integer `5`, expected struct SecurityConfig"},
        {"[security]\ntrusted_proxy = []\n",
         "unknown field `trusted_proxy`, expected " + security_keys},
        {"[security]\ntrusted_proxies = [\"10.0.0.1\"]\n", "invalid IP address syntax"},
        {"[security]\ntrusted_proxies = [\"10.0.0.0/33\"]\n", "invalid IP address syntax"},
        {"[security]\ntrusted_proxies = [\"fd00::/129\"]\n", "invalid IP address syntax"},
        {"[security]\ntrusted_proxies = [8]\n",
         "invalid type: integer `8`, expected IPv4 or IPv6 network address"},
        {"[security]\ntrusted_proxies = \"10.0.0.0/8\"\n",
         "invalid type: string \"10.0.0.0/8\", expected a sequence"},
        {"[security]\ni_understand_inert_controls = 1\n",
         "invalid type: integer `1`, expected a boolean"},
        {"[security]\npublic_ingress = \"Edge\"\n",
         "unknown variant `Edge`, expected `edge` or `none`"},
        {"[security]\npublic_ingress = 1\n", "wanted string or table"},
        {"[security]\npublic_ingress = {}\n", "wanted exactly 1 element, found 0 elements"},
        {"[security]\npublic_ingress = { edge = {}, none = {} }\n",
         "wanted exactly 1 element, more than 1 element"},
        {"[security]\npublic_ingress = { edge = { a = 1 } }\n", "expected empty table"},
        {"[security]\npublic_ingress = { edge = 1 }\n", "expected table, found integer"},
        {"[security]\nheaders = 5\n",
         "invalid type: integer `5`, expected struct SecurityHeadersConfig"},
        {"[security]\nheaders = 1979-05-27\n",
         "unknown field `$__toml_private_datetime`, expected " + header_keys},
        {"[security.headers]\nx_frame_options = \"DENY\"\n",
         "unknown field `x_frame_options`, expected " + header_keys},
        {"[security.headers]\nenabled = \"yes\"\n",
         "invalid type: string \"yes\", expected a boolean"},
        {"[security.headers]\nframe_options = 1\n", "invalid type: integer `1`, expected a string"},
        {"[[acls]]\nname = \"office\"\n", "missing field `ranges`"},
        {"[[acls]]\nranges = []\n", "missing field `name`"},
        {"[[acls]]\nname = \"a\"\nranges = [\"10.0.0.0/8\"]\nallow = true\n",
         "unknown field `allow`, expected `name` or `ranges`"},
        {"acls = [[\"office\"]]\n", "invalid length 1, expected struct AclConfig with 2 elements"},
        {"acls = [5]\n", "invalid type: integer `5`, expected struct AclConfig"},
        {"[acls]\nname = \"a\"\n", "invalid type: map, expected a sequence"},
        {"[[acls]]\nname = \"a\"\nranges = [\"10.0.0.0/8\", \"10.0.0.1\"]\n",
         "invalid IP address syntax"},
    };
    for (const Case& c : cases)
        EXPECT_THAT(load_error(with_server(c.snippet)), HasSubstr(c.message)) << c.snippet;
}

// A value given in the file replaces its default while the others keep theirs. An empty string is
// kept as a value, not unset.
TEST(SecurityTable, ReadValues) {
    LoadResult r = load_snippet(
        with_server("[security]\npublic_ingress = \"none\"\n[security.headers]\nenabled = "
                    "false\nframe_options = \"\"\n"
                    "strict_transport_security = \"max-age=63072000\"\n"));
    ASSERT_TRUE(r) << r.error().display();
    EXPECT_EQ(r->security.public_ingress, PublicIngress::None);
    const SecurityHeadersConfig& h = r->security.headers;
    EXPECT_FALSE(h.enabled);
    EXPECT_EQ(h.content_type_options, "nosniff");
    EXPECT_EQ(h.frame_options, "");
    EXPECT_EQ(h.strict_transport_security, "max-age=63072000");
    EXPECT_FALSE(h.content_security_policy.has_value());
    // The empty frame_options value is written back as an empty string, so it survives the writer
    // as well as the reader.
    EXPECT_THAT(
        show_toml(*r),
        HasSubstr("[security.headers]\nenabled = false\ncontent_type_options = \"nosniff\"\n"
                  "frame_options = \"\"\nxss_protection = \"1; mode=block\"\n"
                  "referrer_policy = \"strict-origin-when-cross-origin\"\n"
                  "strict_transport_security = \"max-age=63072000\"\n"));

    // Array forms; the one-key-table form of an enumeration value.
    // The checks refuse an ACL without ranges; the reader keeps it.
    LoadResult arr = load_unchecked(with_server(
        "security = [[\"10.0.0.0/8\"], [false], true, { edge = [] }, \"surplus\"]\n"
        "acls = [[\"office\", [\"192.168.0.0/16\"]], { name = \"none\", ranges = [] }]\n"));
    // Positionally, the security array fills trusted_proxies, headers, i_understand_inert_controls
    // and public_ingress in field order. The one-element headers array sets only `enabled`, and `{
    // edge = [] }` selects Edge. The fifth element `surplus` does not make this read fail.
    // load_unchecked skips the checks, so the second ACL, which has no ranges, still reads.
    ASSERT_TRUE(arr) << arr.error().display();
    EXPECT_EQ(arr->security.trusted_proxies.size(), 1u);
    EXPECT_FALSE(arr->security.headers.enabled);
    EXPECT_EQ(arr->security.headers.referrer_policy,
              SecurityHeadersConfig::default_referrer_policy());
    EXPECT_TRUE(arr->security.i_understand_inert_controls);
    EXPECT_EQ(arr->security.public_ingress, PublicIngress::Edge);
    // The first ACL uses the array form `[name, ranges]` and the second uses the table form.
    ASSERT_EQ(arr->acls.size(), 2u);
    EXPECT_EQ(arr->acls[0].name, "office");
    EXPECT_TRUE(arr->acls[1].ranges.empty());
}

// round_trip returns the second load and leaves the shown text in `shown`, so the expected text
// below fixes the writer's layout.
TEST(SecurityTable, EveryKeySurvivesARoundTrip) {
    const std::string text =
        kServer +
        "[security]\n"
        "trusted_proxies = [\"10.0.0.1/32\", \"fd00::/8\"]\n"
        "i_understand_inert_controls = true\n"
        "public_ingress = \"edge\"\n"
        "[security.headers]\n"
        "enabled = true\n"
        "content_security_policy = \"default-src 'self'\"\n"
        "permissions_policy = \"geolocation=()\"\n"
        "[[acls]]\nname = \"office\"\nranges = [\"192.168.0.0/16\"]\n"
        "[[acls]]\nname = \"vpn\"\nranges = [\"10.8.0.0/16\", \"fd01::/16\"]\n";
    std::string shown;
    LoadResult second = round_trip(text, shown);
    ASSERT_TRUE(second) << second.error().display() << "\n" << shown;
    // Arrays with more than one element are written one element per line with a trailing comma.
    // The headers sub-table follows a blank line and lists the four defaulted values before the
    // two that were set.
    EXPECT_EQ(toml_table(shown, "security"),
              "[security]\n"
              "trusted_proxies = [\n    \"10.0.0.1/32\",\n    \"fd00::/8\",\n]\n"
              "i_understand_inert_controls = true\n"
              "public_ingress = \"edge\"\n"
              "\n[security.headers]\n"
              "enabled = true\n"
              "content_type_options = \"nosniff\"\n"
              "frame_options = \"SAMEORIGIN\"\n"
              "xss_protection = \"1; mode=block\"\n"
              "referrer_policy = \"strict-origin-when-cross-origin\"\n"
              "content_security_policy = \"default-src 'self'\"\n"
              "permissions_policy = \"geolocation=()\"\n");
    // The single-element office ranges stay inline, while the two-element vpn ranges are spread
    // over lines.
    EXPECT_THAT(shown, HasSubstr("\n[[acls]]\nname = \"office\"\nranges = [\"192.168.0.0/16\"]\n"
                                 "\n[[acls]]\nname = \"vpn\"\nranges = [\n    \"10.8.0.0/16\",\n   "
                                 " \"fd01::/16\",\n]\n"));
    // ACLs are written as `[[acls]]` tables here, not as an inline `acls = [` array.
    EXPECT_THAT(shown, Not(HasSubstr("acls = [")));
    EXPECT_EQ(json_member(show_json(*second), "acls"),
              "\"acls\": [\n    {\n      \"name\": \"office\",\n      \"ranges\": [\n        "
              "\"192.168.0.0/16\"\n"
              "      ]\n    },\n    {\n      \"name\": \"vpn\",\n      \"ranges\": [\n        "
              "\"10.8.0.0/16\",\n"
              "        \"fd01::/16\"\n      ]\n    }\n  ]");
}

// Only the JSON readers can unset a header value that has a default (null);
// the TOML writer then leaves it out and the JSON writer writes null.
TEST(SecurityJson, NullUnsetsOptionalValues) {
    // A null frame_options unsets only that key, since xss_protection keeps its default. A null
    // public_ingress stays unset.
    auto c = Config::deserialize_json(
        R"({"server": {"listeners": [{"address": "127.0.0.1:8080"}]}, "security": {"headers": {"frame_options": null}, "public_ingress": null}})");
    ASSERT_TRUE(c) << c.error().text();
    EXPECT_FALSE(c->security.headers.frame_options.has_value());
    EXPECT_EQ(c->security.headers.xss_protection, "1; mode=block");
    // With frame_options unset, the TOML output goes straight from content_type_options to
    // xss_protection, while the JSON output writes the null back.
    EXPECT_THAT(show_toml(*c), HasSubstr("content_type_options = \"nosniff\"\nxss_protection = "));
    EXPECT_THAT(show_json(*c), HasSubstr("\"frame_options\": null"));

    struct Case {
        const char* json;
        std::string message;
    };
    // Null is refused where the member is not optional. A headers array of nine elements, one more
    // than the eight header keys, fails as trailing characters. A key given twice is refused
    // rather than letting one value win.
    const Case refused[] = {
        {R"({"trusted_proxies": null})", "invalid type: null, expected a sequence"},
        {R"({"headers": null})", "invalid type: null, expected struct SecurityHeadersConfig"},
        {R"({"public_ingress": "Edge"})", "unknown variant `Edge`, expected `edge` or `none`"},
        {R"({"public_ingress": 1})", "expected value"},
        {R"({"headers": [true, "a", "b", "c", "d", "e", "f", "g", "h"]})", "trailing characters"},
        {R"({"headers": {"enabled": true, "enabled": false}})", "duplicate field `enabled`"},
    };
    for (const Case& cs : refused) {
        auto r = read_json<SecurityConfig>(cs.json);
        ASSERT_FALSE(r) << cs.json;
        EXPECT_THAT(r.error().text(), HasSubstr(cs.message)) << cs.json;
    }
    // JSON accepts the one-key object form with a null payload, where the TOML cases above want an
    // empty table.
    auto one_key = read_json<SecurityConfig>(R"({"public_ingress": {"none": null}})");
    ASSERT_TRUE(one_key) << one_key.error().text();
    EXPECT_EQ(one_key->public_ingress, PublicIngress::None);

    auto acl = read_json<std::vector<AclConfig>>(R"([{"name": "a", "ranges": null}])");
    ASSERT_FALSE(acl);
    EXPECT_THAT(acl.error().text(), HasSubstr("invalid type: null, expected a sequence"));
}

}  // namespace

namespace {

TEST(SecurityJson, ErrorsOfALoneJsonFileCarryLineAndColumn) {
    const std::string security =
        "{\n  \"server\": {\"listeners\": [{\"address\": \"127.0.0.1:8080\"}]},\n  \"security\": "
        "{\"trusted_proxies\": [\"10.0.0.1\"]}\n}\n";
    EXPECT_THAT(load_error(security, "corvane.json"),
                HasSubstr("corvane.json:3:45: invalid IP address syntax"));
    const std::string acls =
        "{\n  \"server\": {\"listeners\": [{\"address\": \"127.0.0.1:8080\"}]},\n  \"acls\": [\n   "
        " {\"name\": \"office\"}\n  ]\n}\n";
    EXPECT_THAT(load_error(acls, "corvane.json"),
                HasSubstr("corvane.json:4:22: missing field `ranges`"));
}

}  // namespace
