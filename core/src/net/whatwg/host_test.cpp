// Host forms a URL may name: the IPv4 number forms, IPv6 compression,
// percent-decoded and IDNA-mapped names, and what each refusal is called.
#include <gtest/gtest.h>

#include "net/whatwg/form.hpp"
#include "net/whatwg/url.hpp"

namespace corvane::net::whatwg {
namespace {

TEST(WhatwgHost, ReadsEveryFormAsTheStandardDoes) {
    struct Case {
        const char* url;
        const char* hostname;  // or the failure name
        HostKind kind;
    } cases[] = {
        {"http://0x7f000001/", "127.0.0.1", HostKind::ipv4},
        {"http://2130706433/", "127.0.0.1", HostKind::ipv4},
        {"http://0177.0.0.1/", "127.0.0.1", HostKind::ipv4},
        {"http://127.1/", "127.0.0.1", HostKind::ipv4},
        {"http://0x7F.1:81/", "127.0.0.1", HostKind::ipv4},
        {"http://192.168.0.1./", "192.168.0.1", HostKind::ipv4},
        {"http://10.1.2.3.example.com:81/", "10.1.2.3.example.com", HostKind::domain},
        {"http://[0:0::1]/", "[::1]", HostKind::ipv6},
        {"http://[1:0:0:2:0:0:0:3]/", "[1:0:0:2::3]", HostKind::ipv6},
        {"http://[::ffff:127.0.0.1]/", "[::ffff:7f00:1]", HostKind::ipv6},
        {"http://EXAMPLE.com/", "example.com", HostKind::domain},
        {"http://b%C3%BCcher.example/", "xn--bcher-kva.example", HostKind::domain},
        {"http://B\xc3\xbc"
         "cher.example/",
         "xn--bcher-kva.example", HostKind::domain},
        {"http://%30x7f.0.0.1/", "127.0.0.1", HostKind::ipv4},
        {"sc://%41b/", "%41b", HostKind::opaque},
        {"http://1.2.3.4.5/", "IPv4-too-many-parts", HostKind::empty},
        {"http://256.0.0.1/", "IPv4-out-of-range-part", HostKind::empty},
        {"http://0x100000000/", "IPv4-out-of-range-part", HostKind::empty},
        {"http://1.2.3.09/", "IPv4-non-numeric-part", HostKind::empty},
        {"http://[::1/", "IPv6-unclosed", HostKind::empty},
        {"http://[1::2::3]/", "IPv6-multiple-compression", HostKind::empty},
        {"http://[1:2:3:4:5:6:7:8:9]/", "IPv6-too-many-pieces", HostKind::empty},
        {"http://[1:2]/", "IPv6-too-few-pieces", HostKind::empty},
        {"http://[::1.2.3]/", "IPv4-in-IPv6-too-few-parts", HostKind::empty},
        {"http://exa^mple/", "domain-invalid-code-point", HostKind::empty},
        {"http://ex%25ample/", "domain-invalid-code-point", HostKind::empty},
        {"http://xn--a/", "xn--a", HostKind::domain},
        {"http://xn--a.b\xc3\xbc"
         "cher/",
         "domain-to-ASCII", HostKind::empty},
        {"sc://a b/", "host-invalid-code-point", HostKind::empty},
        {"http://user@/", "host-missing", HostKind::empty},
        {"http://h:65536/", "port-out-of-range", HostKind::empty},
        {"http://h:8o/", "port-invalid", HostKind::empty},
        {"no scheme", "missing-scheme-non-relative-URL", HostKind::empty},
    };
    for (const Case& c : cases) {
        const auto url = parse(c.url);
        if (c.kind == HostKind::empty) {
            ASSERT_FALSE(url) << c.url << " parsed as " << url->href();
            EXPECT_EQ(url.error().message(), c.hostname) << c.url;
        } else {
            ASSERT_TRUE(url) << c.url << ": " << url.error().message();
            EXPECT_EQ(url->hostname(), c.hostname) << c.url;
            EXPECT_EQ(url->host->kind, c.kind) << c.url;
        }
    }
}

TEST(WhatwgUrl, ResolvesAgainstABaseAndDropsDefaultPorts) {
    const auto base = parse("https://Example.org:443/dir/page?q#f");
    ASSERT_TRUE(base);
    EXPECT_EQ(base->href(), "https://example.org/dir/page?q#f");
    EXPECT_FALSE(base->port);
    const std::pair<const char*, const char*> cases[] = {
        {"other", "https://example.org/dir/other"}, {"../up", "https://example.org/up"},
        {"/abs?x", "https://example.org/abs?x"},    {"?y", "https://example.org/dir/page?y"},
        {"#g", "https://example.org/dir/page?q#g"}, {"//host:8443/p", "https://host:8443/p"},
        {"\\\\host\\p", "https://host/p"},          {"http:rel", "http://rel/"},
        {"  /a\tb\n ", "https://example.org/ab"},   {"ftp://x:21/", "ftp://x/"},
    };
    for (auto [input, href] : cases) {
        const auto url = parse(input, &*base);
        ASSERT_TRUE(url) << input << ": " << url.error().message();
        EXPECT_EQ(url->href(), href) << input;
    }
}

TEST(WhatwgForm, EncodesNamesAndValues) {
    const std::pair<const char*, const char*> cases[] = {
        {"/products/123", "%2Fproducts%2F123"},
        {"localhost:28120", "localhost%3A28120"},
        {"a b+c", "a+b%2Bc"},
        {"*-._~!'()", "*-._%7E%21%27%28%29"},
        {"\xc3\xa9", "%C3%A9"},
        {"", ""},
    };
    for (auto [in, want] : cases) EXPECT_EQ(form_urlencode(in), want) << in;
    EXPECT_EQ(form_urlencode({{"url", "/x y"}, {"host", "h:1"}}), "url=%2Fx+y&host=h%3A1");
}

}  // namespace
}  // namespace corvane::net::whatwg
