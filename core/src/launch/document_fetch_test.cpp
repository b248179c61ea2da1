// The document fetcher against real HTTP servers on loopback. The guard's
// judgement is injected: 127.0.0.1 counts as public here, and names resolve
// from a small table, so every rule of the fetch can be exercised on this
// machine while the program itself refuses loopback.
#include "launch/document_fetch.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <map>

#include "launch/reserved_address.hpp"
#include "launch/test_support.hpp"
#include "net/testing/loopback_server.hpp"

namespace corvane::launch {
namespace {

using net::testing::LoopbackServer;
using net::testing::Reply;
using net::testing::SeenRequest;

const IpAddr kLoopback = IpAddr::v4_from(127, 0, 0, 1);

Reply redirect(int status, std::string location) {
    return Reply::text(status, "", location.empty() ? "" : "Location: " + location + "\r\n");
}

Reply chunked(const std::string& body) {
    std::string raw = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    for (size_t i = 0; i < body.size(); i += 300) {
        const std::string piece = body.substr(i, 300);
        char size[16];
        std::snprintf(size, sizeof size, "%zx", piece.size());
        raw += std::string(size) + "\r\n" + piece + "\r\n";
    }
    return Reply::raw(raw + "0\r\n\r\n");
}

class DocumentFetch : public ::testing::Test {
  protected:
    std::map<std::string, std::vector<IpAddr>> dns{
        {"sitemap.test", {kLoopback}},
        {"private.test", {IpAddr::v4_from(10, 0, 0, 1)}},
        {"mixed.test", {kLoopback, IpAddr::v4_from(192, 168, 1, 1)}}};
    std::vector<std::string> looked_up;
    std::map<std::string, Reply> replies;  // by request target
    LoopbackServer server{[this](const SeenRequest& r) {
        auto it = replies.find(r.target);
        return it != replies.end() ? it->second : Reply::text(404, "missing");
    }};

    void SetUp() override {
        for (const char* name : {"HTTP_PROXY", "http_proxy", "ALL_PROXY", "all_proxy", "NO_PROXY",
                                 "no_proxy", "REQUEST_METHOD"})
            ::unsetenv(name);
    }

    AddressPolicy policy(bool loopback_is_public = true) {
        AddressPolicy p;
        p.is_reserved = [loopback_is_public](const IpAddr& ip) {
            return !(loopback_is_public && ip == kLoopback) && is_reserved_address(ip);
        };
        p.lookup =
            [this](std::string name) -> boost::asio::awaitable<std::optional<std::vector<IpAddr>>> {
            looked_up.push_back(name);
            auto it = dns.find(name);
            if (it == dns.end()) co_return std::nullopt;
            co_return it->second;
        };
        return p;
    }

    std::string url(std::string_view path, std::string_view host = "sitemap.test") {
        return "http://" + std::string(host) + ":" + std::to_string(server.port()) +
               std::string(path);
    }

    Result<std::string> fetch(const std::string& u, size_t max_bytes = 1000, FetchGuard guard = {},
                              std::optional<AddressPolicy> p = std::nullopt) {
        return testing::run_to_completion(
            fetch_sitemap_document(u, guard, max_bytes, p ? *p : policy()));
    }
    std::string failure(const std::string& u, size_t max_bytes = 1000) {
        auto r = fetch(u, max_bytes);
        EXPECT_FALSE(r) << u;
        return r ? std::string() : r.error().joined();
    }
};

TEST_F(DocumentFetch, FetchesThroughThePinnedAddressWithTheWarmerUserAgent) {
    replies["/sitemap.xml"] = Reply::text(200, "<urlset/>");
    auto text = fetch(url("/sitemap.xml"));
    ASSERT_TRUE(text) << text.error().joined();
    EXPECT_EQ(*text, "<urlset/>");
    EXPECT_EQ(looked_up, std::vector<std::string>{"sitemap.test"});
    const auto seen = server.requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].header("User-Agent"), "corvane/1.9.0 (warmer)");
    EXPECT_EQ(seen[0].header("Host"), "sitemap.test:" + std::to_string(server.port()));
}

TEST_F(DocumentFetch, GzipIsRecognisedByItsBytesOnly) {
    replies["/a.xml"] = Reply::text(200, testing::gzip("<urlset>zipped</urlset>"));
    replies["/b.xml.gz"] = Reply::text(200, "<urlset>plain</urlset>");
    replies["/c.xml"] = Reply::text(200, "\x1f");
    EXPECT_EQ(fetch(url("/a.xml")).value(), "<urlset>zipped</urlset>");
    EXPECT_EQ(fetch(url("/b.xml.gz")).value(), "<urlset>plain</urlset>");
    EXPECT_EQ(fetch(url("/c.xml")).value(), "\x1f");
}

TEST_F(DocumentFetch, BodyAndDecompressedSizeCaps) {
    replies["/exact"] = Reply::text(200, std::string(1000, 'x'));
    replies["/over"] = Reply::text(200, std::string(1001, 'x'));
    replies["/over-chunked"] = chunked(std::string(1001, 'x'));
    replies["/exact-chunked"] = chunked(std::string(1000, 'x'));
    // Announced too long, then nothing: refused from the head alone.
    replies["/announced"] =
        Reply::raw("HTTP/1.1 200 OK\r\nContent-Length: 1000000000\r\n\r\n", Reply::Then::Stall);
    replies["/gz-exact"] = Reply::text(200, testing::gzip(std::string(1000, 'y')));
    replies["/gz-over"] = Reply::text(200, testing::gzip(std::string(1001, 'y')));
    EXPECT_EQ(fetch(url("/exact"))->size(), 1000u);
    EXPECT_EQ(fetch(url("/exact-chunked"))->size(), 1000u);
    EXPECT_EQ(fetch(url("/gz-exact"))->size(), 1000u);
    for (const char* path : {"/over", "/over-chunked", "/announced"})
        EXPECT_EQ(failure(url(path)), "sitemap body exceeds 1000-byte cap") << path;
    EXPECT_EQ(failure(url("/gz-over")), "decompressed sitemap exceeds 1000-byte cap");
}

TEST_F(DocumentFetch, StatusAndContentFailures) {
    replies["/teapot"] = Reply::text(599, "");
    replies["/latin1"] = Reply::text(200, "ab\xE9z");
    replies["/cut"] = Reply::text(200, std::string("ab\xE2\x82"));
    replies["/corrupt"] = Reply::text(200, "\x1f\x8b garbage that is not deflate");
    EXPECT_EQ(failure(url("/nothing")), "sitemap returned 404 Not Found");
    EXPECT_EQ(failure(url("/teapot")), "sitemap returned 599 <unknown status code>");
    EXPECT_EQ(failure(url("/latin1")),
              "sitemap not UTF-8: invalid utf-8 sequence of 1 bytes from index 2");
    EXPECT_EQ(failure(url("/cut")),
              "sitemap not UTF-8: incomplete utf-8 byte sequence from index 2");
    EXPECT_EQ(failure(url("/corrupt")).rfind("sitemap gzip decode failed: ", 0), 0u);
    EXPECT_EQ(failure("not a url"), "invalid URL: missing-scheme-non-relative-URL");
    EXPECT_EQ(failure("http://[::1/"), "invalid URL: IPv6-unclosed");
    EXPECT_EQ(failure("ftp://sitemap.test/x"),
              "sitemap URL scheme 'ftp' not allowed; only http/https");
    // An http(s) URL always has a host ("http:///x" names the host x), so
    // "sitemap URL has no host" cannot happen after the scheme check.
}

TEST_F(DocumentFetch, RedirectsAreFollowedByHandAndEachHopIsChecked) {
    // r0 .. r4 redirect (the last one to an absolute URL): five redirects, then the document.
    for (int i = 0; i < 4; ++i)
        replies["/r" + std::to_string(i)] = redirect(301, "/r" + std::to_string(i + 1));
    replies["/r4"] = redirect(302, url("/done"));
    replies["/done"] = Reply::text(200, "done");
    auto five = fetch(url("/r0"));
    ASSERT_TRUE(five) << five.error().joined();
    EXPECT_EQ(*five, "done");

    replies["/r4"] = redirect(307, "/r5");
    replies["/r5"] = redirect(308, "/done");  // the sixth redirect answer
    EXPECT_EQ(failure(url("/r0")), "sitemap redirect chain exceeded 5 hops");

    replies["/to-ftp"] = redirect(301, "ftp://sitemap.test/x");
    replies["/304"] = redirect(304, "");
    replies["/binary"] = redirect(302, "/caf\xC3\xA9");
    replies["/broken"] = redirect(302, "http://[oops/");
    replies["/to-private"] = redirect(302, url("/x", "private.test"));
    replies["/to-mixed"] = redirect(302, url("/x", "mixed.test"));
    replies["/to-nowhere"] = redirect(302, url("/x", "nowhere.test"));
    EXPECT_EQ(failure(url("/to-ftp")), "sitemap URL scheme 'ftp' not allowed; only http/https");
    EXPECT_EQ(failure(url("/304")), "sitemap redirect without a usable Location");
    EXPECT_EQ(failure(url("/binary")), "sitemap redirect without a usable Location");
    EXPECT_EQ(failure(url("/broken")),
              "sitemap redirect Location is not a valid URL: IPv6-unclosed");
    EXPECT_EQ(failure(url("/to-private")), "private.test resolves to a private/reserved address");
    EXPECT_EQ(failure(url("/to-mixed")), "mixed.test resolves to a private/reserved address");
    EXPECT_EQ(failure(url("/to-nowhere")), "nowhere.test could not be resolved");
}

TEST_F(DocumentFetch, ReservedLiteralsAreRefusedWithoutConnecting) {
    auto r = fetch(server.url("/sitemap.xml"), 1000, {}, policy(false));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().joined(), "127.0.0.1 resolves to a private/reserved address");
    EXPECT_TRUE(server.requests().empty());
    EXPECT_TRUE(looked_up.empty());
}

TEST_F(DocumentFetch, PeerCheckCatchesAProxyOnAReservedAddress) {
    // The name resolves to a public address, but the answer comes through a
    // proxy on loopback: the connected peer is what the guard judges.
    dns["public.test"] = {IpAddr::v4_from(93, 184, 216, 34)};
    replies["http://public.test/sitemap.xml"] = Reply::text(200, "<urlset/>");
    ::setenv("HTTP_PROXY", ("http://127.0.0.1:" + std::to_string(server.port())).c_str(), 1);
    auto r = fetch("http://public.test/sitemap.xml", 1000, {}, policy(false));
    ::unsetenv("HTTP_PROXY");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().joined(), "public.test connected to a private/reserved peer 127.0.0.1:" +
                                      std::to_string(server.port()));
}

TEST_F(DocumentFetch, AllowedHostsAreNotGuarded) {
    replies["/sitemap.xml"] = Reply::text(200, "ok");
    FetchGuard guard{{"LocalHost:" + std::to_string(server.port())}, true};
    auto r = fetch("http://localhost:" + std::to_string(server.port()) + "/sitemap.xml", 1000,
                   guard, policy(false));
    ASSERT_TRUE(r) << r.error().joined();
    EXPECT_TRUE(looked_up.empty());
}

// Plain ASCII is passed over a word at a time: a bad byte must be reported
// at its own index wherever it falls against those words.
TEST(Utf8ErrorText, ReportsTheFirstBadByteWhereverItFalls) {
    const std::string ascii(20, 'a');
    for (size_t at : {0, 7, 8, 9, 16, 19}) {
        const std::string at_text = std::to_string(at);
        EXPECT_EQ(utf8_error_text(ascii.substr(0, at) + "\xff" + ascii.substr(at)),
                  "invalid utf-8 sequence of 1 bytes from index " + at_text);
        EXPECT_EQ(utf8_error_text(ascii.substr(0, at) + "\xe2\x82"),
                  "incomplete utf-8 byte sequence from index " + at_text);
    }
    EXPECT_EQ(utf8_error_text(ascii + "\xe2\x82\xac" + ascii), std::nullopt);
    EXPECT_EQ(utf8_error_text(ascii.substr(0, 9) + "\xe2\x82\xac" + "\xc3(" + ascii),
              "invalid utf-8 sequence of 1 bytes from index 12");
}

}  // namespace
}  // namespace corvane::launch
