#include <gtest/gtest.h>

#include "commands/launch/sitemap_source.hpp"

namespace corvane::cli {
namespace {

TEST(CheckSitemapUrl, RefusesBeforeAnyFetch) {
    const std::string note = "\nFetching internal URLs is not allowed.";
    struct Case {
        std::string url;
        std::vector<std::string> chain;  // empty: accepted
    } cases[] = {
        {"https://example.com/sitemap.xml", {}},
        {"http://sitemaps.example:8080/a.xml.gz", {}},
        {"http://[2606:4700::1]/s.xml", {}},
        {"http://100.64.0.1/s.xml", {}},
        {"http://10.1.2.3.example.com/s.xml", {}},  // a name that starts like an address
        {"http://10.1.2.3/s.xml",
         {"SSRF protection: sitemap URL points to private/internal IP 10.1.2.3: "
          "http://10.1.2.3/s.xml" +
          note}},  // not internal for this check; the fetch guard refuses it
        {"ftp://example.com/s.xml",
         {"Sitemap URL scheme 'ftp' not allowed. Only http/https are permitted: "
          "ftp://example.com/s.xml"}},
        {"http://LocalHost/s.xml",
         {"SSRF protection: sitemap URL points to localhost: http://LocalHost/s.xml" + note}},
        {"http://ip6-localhost:81/",
         {"SSRF protection: sitemap URL points to localhost: http://ip6-localhost:81/" + note}},
        {"http://127.0.0.1/s.xml",
         {"SSRF protection: sitemap URL points to private/internal IP 127.0.0.1: "
          "http://127.0.0.1/s.xml" +
          note}},
        {"http://[::1]:8080/s.xml",
         {"SSRF protection: sitemap URL points to private/internal IP ::1: "
          "http://[::1]:8080/s.xml" +
          note}},
        {"https://192.168.1.10/",
         {"SSRF protection: sitemap URL points to private/internal IP 192.168.1.10: "
          "https://192.168.1.10/" +
          note}},
        {"file:///etc/passwd",
         {"Sitemap URL scheme 'file' not allowed. Only http/https are permitted: "
          "file:///etc/passwd"}},
        // Host numbers are addresses, whatever their form.
        {"http://0x7f000001/",
         {"SSRF protection: sitemap URL points to private/internal IP 127.0.0.1: "
          "http://0x7f000001/" +
          note}},
        {"http://2130706433/s.xml",
         {"SSRF protection: sitemap URL points to private/internal IP 127.0.0.1: "
          "http://2130706433/s.xml" +
          note}},
        {"http://0177.0.0.1/",
         {"SSRF protection: sitemap URL points to private/internal IP 127.0.0.1: "
          "http://0177.0.0.1/" +
          note}},
        {"http://127.1/",
         {"SSRF protection: sitemap URL points to private/internal IP 127.0.0.1: "
          "http://127.1/" +
          note}},
        {"http://[0:0::1]/",
         {"SSRF protection: sitemap URL points to private/internal IP ::1: "
          "http://[0:0::1]/" +
          note}},
        {"http://%6Cocalhost/",
         {"SSRF protection: sitemap URL points to localhost: http://%6Cocalhost/" + note}},
        // A special URL always has a host: the extra slash is skipped.
        {"http:///example.com/s.xml", {}},
    };
    for (const auto& c : cases) {
        const auto r = check_sitemap_url(c.url);
        if (c.chain.empty()) {
            EXPECT_TRUE(r) << c.url << ": " << r.error().joined();
        } else {
            ASSERT_FALSE(r) << c.url;
            EXPECT_EQ(r.error().chain(), c.chain);
        }
    }
    const auto bad = check_sitemap_url("not a url");
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().message(), "Invalid sitemap URL: not a url");
    EXPECT_EQ(bad.error().chain(), (std::vector<std::string>{"Invalid sitemap URL: not a url",
                                                             "missing-scheme-non-relative-URL"}));
}

TEST(CheckSitemapUrl, RefusalsEchoTheUrlWithoutSecretsOrControlCharacters) {
    const std::string note = "\nFetching internal URLs is not allowed.";
    const std::pair<std::string, std::string> cases[] = {
        {"http://u:SEKRET@127.0.0.1:1/s.xml?token=TOK3N",
         "SSRF protection: sitemap URL points to private/internal IP 127.0.0.1: "
         "http://u:[REDACTED]@127.0.0.1:1/s.xml?token=[REDACTED]" +
             note},
        // Without "//" the URL Standard still reads a user and a password.
        {"http:/u:SEKRET@[::1/s.xml", "Invalid sitemap URL: http:/u:[REDACTED]@[::1/s.xml"},
        {"ftp://u:SEKRET@shop.example/s.xml",
         "Sitemap URL scheme 'ftp' not allowed. Only http/https are permitted: "
         "ftp://u:[REDACTED]@shop.example/s.xml"},
        // The parser drops the tab; the message shows it escaped, and the
        // escape sequence cannot reach the terminal.
        {"http://u:SEKRET@LOCALHOST/s\t.xml\x1b[2J?sig=TOK3N",
         "SSRF protection: sitemap URL points to localhost: "
         "http://u:[REDACTED]@LOCALHOST/s\\u{9}.xml\\u{1b}[2J?sig=[REDACTED]" +
             note},
        {"http://[::1]/a\nb\u202e.xml",
         "SSRF protection: sitemap URL points to private/internal IP ::1: "
         "http://[::1]/a\\u{a}b\\u{202e}.xml" +
             note},
    };
    for (const auto& [url, message] : cases) {
        const auto r = check_sitemap_url(url);
        ASSERT_FALSE(r) << url;
        EXPECT_EQ(r.error().message(), message);
        for (const std::string& link : r.error().chain()) {
            EXPECT_EQ(link.find("SEKRET"), std::string::npos) << link;
            EXPECT_EQ(link.find("TOK3N"), std::string::npos) << link;
        }
    }
}

}  // namespace
}  // namespace corvane::cli
