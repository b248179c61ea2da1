/*
 * Checks the sitemap URL adapter against URL Standard normalisation: parse cases give the expected
 * text, scheme, host and port, and resolve cases follow relative and absolute redirect targets
 * from a fixed base. Empty, relative, out-of-range-port and spaced-host inputs must fail.
 */
#include "launch/sitemap_url.hpp"

#include <gtest/gtest.h>

namespace corvane::launch {
namespace {

TEST(SitemapUrl, ParsesAndNormalises) {
    struct Case {
        std::string_view in, text, scheme, host;
        std::optional<uint16_t> port;
    } cases[] = {
        {"https://Example.COM/sitemap.xml",
         "https://example.com/sitemap.xml",
         "https",
         "example.com",
         {}},
        {"HTTP://a.b", "http://a.b/", "http", "a.b", {}},
        {"http://a.b:80/x", "http://a.b/x", "http", "a.b", {}},
        {"https://a.b:8443/x?q=1#f", "https://a.b:8443/x?q=1", "https", "a.b", 8443},
        {"http://[::1]:8080/", "http://[::1]:8080/", "http", "[::1]", 8080},
        {"ftp://a.b/x", "ftp://a.b/x", "ftp", "a.b", {}},
        {"file:///etc/passwd", "file:///etc/passwd", "file", "", {}},
        {"mailto:x@y", "mailto:x@y", "mailto", "", {}},
        // A name that starts like an address is a name.
        {"http://10.1.2.3.example.com/s.xml",
         "http://10.1.2.3.example.com/s.xml",
         "http",
         "10.1.2.3.example.com",
         {}},
        {"http://10.1.2.3/s.xml", "http://10.1.2.3/s.xml", "http", "10.1.2.3", {}},
        // Host numbers are IPv4 addresses.
        {"http://0x7f000001/", "http://127.0.0.1/", "http", "127.0.0.1", {}},
        {"http://0177.1:8080/a/../s.xml", "http://127.0.0.1:8080/s.xml", "http", "127.0.0.1", 8080},
        {"http://[0:0::1]/", "http://[::1]/", "http", "[::1]", {}},
    };
    for (const auto& c : cases) {
        auto u = parse_sitemap_url(c.in);
        // ASSERT ends the test at the first unparsable input, before u-> reads a failed Result.
        ASSERT_TRUE(u) << c.in << ": " << u.error().joined();
        EXPECT_EQ(u->text, c.text) << c.in;
        EXPECT_EQ(u->scheme, c.scheme) << c.in;
        EXPECT_EQ(u->host, c.host) << c.in;
        EXPECT_EQ(u->port, c.port) << c.in;
    }
    for (std::string_view bad : {"", "not a url", "/relative", "http://a.b:99999/", "http://a b/"})
        EXPECT_FALSE(parse_sitemap_url(bad)) << bad;
}

TEST(SitemapUrl, ResolvesRedirectTargets) {
    // The base's directory "dir/" is what relative names such as "next.xml" are resolved into.
    const auto base = parse_sitemap_url("https://a.b/dir/sitemap.xml").value();
    struct Case {
        std::string_view location, text;
    } cases[] = {
        {"/other.xml", "https://a.b/other.xml"},
        {"next.xml", "https://a.b/dir/next.xml"},
        {"//c.d/x", "https://c.d/x"},
        {"http://E.F:81/y", "http://e.f:81/y"},
        {"ftp://g.h/", "ftp://g.h/"},
        {" \\other.xml?a b", "https://a.b/other.xml?a%20b"},
    };
    for (const auto& c : cases) {
        auto u = resolve_sitemap_url(base, c.location);
        ASSERT_TRUE(u) << c.location << ": " << u.error().joined();
        EXPECT_EQ(u->text, c.text);
    }
    auto bad = resolve_sitemap_url(base, "http://[bad");
    ASSERT_FALSE(bad);
    // The error text is the parser's failure name, passed through by the resolver unchanged.
    EXPECT_EQ(bad.error().message(), "IPv6-unclosed");
}

}  // namespace
}  // namespace corvane::launch
