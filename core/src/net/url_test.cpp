// URL parsing for requests: host mapping, ports, request targets, refusals.
#include "net/url.hpp"

#include <gtest/gtest.h>

namespace corvane::net {
namespace {

TEST(ParseTarget, SplitsWhatARequestNeeds) {
    struct Case {
        const char* url;
        const char* host;
        uint16_t port;
        const char* target;
        const char* authority;  // as the Host header carries it
        bool ip;
    };
    const Case cases[] = {
        {"http://Example.ORG", "example.org", 80, "/", "example.org", false},
        {"https://example.org:8443/a/b?c=d#frag", "example.org", 8443, "/a/b?c=d",
         "example.org:8443", false},
        {"https://example.org:443/x", "example.org", 443, "/x", "example.org", false},
        {"HTTP://127.0.0.1:9000/admin/stats", "127.0.0.1", 9000, "/admin/stats", "127.0.0.1:9000",
         true},
        {"http://[::1]:8080/", "::1", 8080, "/", "[::1]:8080", true},
        {"http://h?q=1", "h", 80, "/?q=1", "h", false},
        {"http://b\xc3\xbc"
         "cher.example/",
         "xn--bcher-kva.example", 80, "/", "xn--bcher-kva.example", false},
        {"http://user:pw@host/p", "host", 80, "/p", "host", false},
        {"http://h/a%20b", "h", 80, "/a%20b", "h", false},
        // Read by the URL Standard: host numbers, backslashes, dot segments, spaces.
        {"http://0x7f000001:81/", "127.0.0.1", 81, "/", "127.0.0.1:81", true},
        {"http://10.1.2.3.example.com:81/", "10.1.2.3.example.com", 81, "/",
         "10.1.2.3.example.com:81", false},
        {"http:\\\\h\\a\\..\\b c?d e", "h", 80, "/b%20c?d%20e", "h", false},
        {"http://[0:0::1]/", "::1", 80, "/", "[::1]", true},
    };
    for (const auto& c : cases) {
        auto t = parse_target(c.url);
        ASSERT_TRUE(t.ok()) << c.url << ": " << t.error().joined();
        EXPECT_EQ(t->host, c.host) << c.url;
        EXPECT_EQ(t->port, c.port) << c.url;
        EXPECT_EQ(t->path_and_query, c.target) << c.url;
        EXPECT_EQ(t->authority(), c.authority) << c.url;
        EXPECT_EQ(t->host_is_ip, c.ip) << c.url;
    }
    auto with_user = parse_target("http://us%20er:p%40ss@proxy:3128");
    ASSERT_TRUE(with_user.ok());
    EXPECT_EQ(with_user->user, "us er");
    EXPECT_EQ(with_user->password, "p@ss");
    EXPECT_EQ(with_user->to_string(), "http://proxy:3128/");  // no credentials in display
}

TEST(ParseTarget, RefusesWhatItCannotRequest) {
    for (const char* url :
         {"", "example.org/path", "/relative", "ftp://example.org/", "mailto:a@b", "http://",
          "http://:80/", "http://h:99999/", "http://h:0/", "http://exa mple.org/",
          "http://256.1.1.1/", "http://[::1/", "http://xn--a.b%C3%BCcher/"}) {
        auto t = parse_target(url);
        EXPECT_FALSE(t.ok()) << url;
        if (!t.ok()) {
            EXPECT_EQ(t.error().message(), "invalid URL: " + std::string(url));
        }
    }
    // A URL that does not parse is echoed without its password and with its
    // control characters escaped.
    auto t = parse_target("http://op:s3cr3t@[bad:9000/?password=p2");
    ASSERT_FALSE(t.ok());
    EXPECT_EQ(t.error().message(),
              "invalid URL: http://op:[REDACTED]@[bad:9000/?password=[REDACTED]");
    t = parse_target("http://op:s3cr3t@[::1\x1b[2J/?auth=a1");
    ASSERT_FALSE(t.ok());
    EXPECT_EQ(t.error().message(),
              "invalid URL: http://op:[REDACTED]@[::1\\u{1b}[2J/?auth=[REDACTED]");
}

}  // namespace
}  // namespace corvane::net
