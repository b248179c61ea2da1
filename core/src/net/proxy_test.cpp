// Proxy selection from the environment, and requests through a proxy on
// loopback: absolute-form for http://, a CONNECT tunnel for https://.
#include "net/proxy.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <map>

#include "net/http_client.hpp"
#include "net/testing/loopback_server.hpp"
#include "net/testing/test_pki.hpp"

namespace corvane::net {
namespace {

namespace asio = boost::asio;

ProxyEnvironment env_of(std::map<std::string, std::string> vars) {
    return ProxyEnvironment::read([&](const char* name) -> const char* {
        auto it = vars.find(name);
        return it == vars.end() ? nullptr : it->second.c_str();
    });
}

std::string chosen(const ProxyEnvironment& env, const char* url) {
    auto target = parse_target(url);
    if (!target) return "bad url";
    auto proxy = select_proxy(env, *target);
    if (!proxy) return "error";
    return *proxy ? (*proxy)->authority(true) : "direct";
}

TEST(ProxySelection, ChoosesByVariableAndScheme) {
    struct Case {
        std::map<std::string, std::string> vars;
        const char* url;
        const char* expected;
    };
    const Case cases[] = {
        {{}, "https://example.org/", "direct"},
        {{{"HTTPS_PROXY", "http://p1:3128"}}, "https://example.org/", "p1:3128"},
        {{{"HTTPS_PROXY", "http://p1:3128"}}, "http://example.org/", "direct"},
        {{{"HTTP_PROXY", "p2:8080"}}, "http://example.org/", "p2:8080"},  // no scheme: http
        {{{"HTTP_PROXY", "http://p2"}}, "http://example.org/", "p2:80"},
        // The host is the whole name, even when it starts like an address.
        {{{"HTTP_PROXY", "http://10.1.2.3.example.com:81/"}},
         "http://example.org/",
         "10.1.2.3.example.com:81"},
        {{{"HTTP_PROXY", "0x0a000001:3128"}}, "http://example.org/", "10.0.0.1:3128"},
        // The target's host number is an address for NO_PROXY too.
        {{{"NO_PROXY", "127.0.0.0/8"}, {"HTTP_PROXY", "http://p:1"}},
         "http://0x7f000001/",
         "direct"},
        {{{"ALL_PROXY", "http://p3:1"}}, "https://example.org/", "p3:1"},
        {{{"ALL_PROXY", "http://p3:1"}, {"HTTPS_PROXY", "http://p1:2"}},
         "https://example.org/",
         "p1:2"},
        // Upper-case name first, lower-case otherwise; empty counts as unset.
        {{{"HTTPS_PROXY", "http://upper:1"}, {"https_proxy", "http://lower:1"}},
         "https://a.b/",
         "upper:1"},
        {{{"https_proxy", "http://lower:1"}}, "https://a.b/", "lower:1"},
        {{{"HTTPS_PROXY", ""}, {"https_proxy", "http://lower:1"}}, "https://a.b/", "lower:1"},
        {{{"no_proxy", "a.b"}, {"HTTPS_PROXY", "http://p:1"}}, "https://a.b/", "direct"},
        // A CGI environment uses no proxy at all.
        {{{"REQUEST_METHOD", "GET"}, {"HTTP_PROXY", "http://p:1"}, {"ALL_PROXY", "http://p:1"}},
         "http://a.b/",
         "direct"},
        // Only http:// proxies are spoken.
        {{{"ALL_PROXY", "socks5://p:1080"}}, "http://a.b/", "error"},
        {{{"HTTPS_PROXY", "https://p:443"}}, "https://a.b/", "error"},
    };
    for (const auto& c : cases) {
        std::string vars;
        for (const auto& [k, v] : c.vars) vars += k + "=" + v + " ";
        EXPECT_EQ(chosen(env_of(c.vars), c.url), c.expected) << vars << c.url;
    }
}

TEST(ProxySelection, NoProxyEntries) {
    struct Case {
        const char* no_proxy;
        const char* host;
        bool exempt;
    };
    const Case cases[] = {
        {"*", "anything.example", true},
        {"example.org", "example.org", true},
        {"example.org", "www.example.org", true},
        {".example.org", "www.example.org", true},
        {"*.example.org", "example.org", true},
        {"example.org", "badexample.org", false},
        {"Example.ORG:8080", "example.org", true},
        {" a.test , example.org ", "example.org", true},
        {"10.0.0.0/8", "10.1.2.3", true},
        {"10.0.0.0/8", "11.1.2.3", false},
        {"192.168.1.7", "192.168.1.7", true},
        {"::1", "::1", true},
        {"[::1]:80", "::1", true},
        {"fd00::/8", "fd12::1", true},
        {"10.0.0.0/8", "ten.example", false},
        {"", "example.org", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(no_proxy_matches(c.no_proxy, c.host), c.exempt) << c.no_proxy << " / " << c.host;
}

// Sets environment variables for one scope.
class ScopedEnv {
  public:
    explicit ScopedEnv(std::map<std::string, std::string> vars) : vars_(std::move(vars)) {
        for (const auto& [k, v] : vars_) setenv(k.c_str(), v.c_str(), 1);
    }
    ~ScopedEnv() {
        for (const auto& [k, v] : vars_) unsetenv(k.c_str());
    }

  private:
    std::map<std::string, std::string> vars_;
};

Result<Response> fetch_via_environment(const std::string& url, TlsSettings tls = {},
                                       bool use_env = true) {
    return testing::run_on_io([&](asio::any_io_executor ex) -> asio::awaitable<Result<Response>> {
        ClientOptions options;
        options.proxies_from_environment = use_env;
        options.tls = std::move(tls);
        auto client = HttpClient::build(ex, options);
        if (!client) co_return fail(client.error());
        Request req{"GET", url, {}, {}};
        co_return co_await (*client)->send(req);
    });
}

TEST(HttpClientProxy, HttpsGoesThroughAConnectTunnel) {
    const auto& pki = testing::test_pki();
    testing::LoopbackServer origin(
        [](const testing::SeenRequest&) { return testing::Reply::text(200, "tunnelled"); },
        testing::TlsServerFiles{pki.server_cert, pki.server_key, {}});
    testing::TunnelProxy proxy;
    TlsSettings tls;
    tls.trusted_roots_pem = {testing::TestPki::read(pki.ca_cert)};
    std::string url = "https://localhost:" + std::to_string(origin.port()) + "/sitemap.xml";
    ScopedEnv env(
        {{"HTTPS_PROXY", "http://user:secret@127.0.0.1:" + std::to_string(proxy.port())}});

    auto r = fetch_via_environment(url, tls);
    ASSERT_TRUE(r.ok()) << r.error().joined();
    EXPECT_EQ(r->body, "tunnelled");
    // The peer is the proxy: the address actually connected to.
    EXPECT_EQ(r->peer_address, "127.0.0.1:" + std::to_string(proxy.port()));
    auto heads = proxy.heads();
    ASSERT_EQ(heads.size(), 1u);
    std::string authority = "localhost:" + std::to_string(origin.port());
    EXPECT_EQ(heads[0].rfind("CONNECT " + authority + " HTTP/1.1\r\n", 0), 0u) << heads[0];
    EXPECT_NE(heads[0].find("Proxy-Authorization: Basic dXNlcjpzZWNyZXQ="), std::string::npos)
        << heads[0];
    // The origin saw an ordinary request, verified by its name inside the tunnel.
    ASSERT_EQ(origin.requests().size(), 1u);
    EXPECT_EQ(origin.requests()[0].target, "/sitemap.xml");

    // Switched off, or exempted by NO_PROXY: straight to the origin.
    auto direct = fetch_via_environment(url, tls, false);
    ASSERT_TRUE(direct.ok()) << direct.error().joined();
    EXPECT_EQ(direct->peer_address, "127.0.0.1:" + std::to_string(origin.port()));
    {
        ScopedEnv exempt(std::map<std::string, std::string>{{"NO_PROXY", "localhost"}});
        auto r2 = fetch_via_environment(url, tls);
        ASSERT_TRUE(r2.ok()) << r2.error().joined();
        EXPECT_EQ(r2->peer_address, "127.0.0.1:" + std::to_string(origin.port()));
    }
    EXPECT_EQ(proxy.heads().size(), 1u);
}

TEST(HttpClientProxy, PlainHttpIsSentToTheProxyInAbsoluteForm) {
    testing::TunnelProxy proxy;
    ScopedEnv env({{"http_proxy", "127.0.0.1:" + std::to_string(proxy.port())}});
    auto r = fetch_via_environment("http://sitemaps.invalid:8080/a?b=c");
    ASSERT_TRUE(r.ok()) << r.error().joined();
    EXPECT_EQ(r->body, "http://sitemaps.invalid:8080/a?b=c");
    auto heads = proxy.heads();
    ASSERT_EQ(heads.size(), 1u);
    EXPECT_NE(heads[0].find("Host: sitemaps.invalid:8080\r\n"), std::string::npos) << heads[0];
    EXPECT_EQ(heads[0].find("Proxy-Authorization"), std::string::npos);
}

TEST(HttpClientProxy, ARefusedTunnelIsATransportError) {
    testing::TunnelProxy proxy;  // answers 502 when the target port refuses
    uint16_t closed_port;
    {
        asio::io_context ctx;
        asio::ip::tcp::acceptor a(ctx,
                                  asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
        closed_port = a.local_endpoint().port();
    }
    ScopedEnv env({{"ALL_PROXY", "http://127.0.0.1:" + std::to_string(proxy.port())}});
    auto r = fetch_via_environment("https://localhost:" + std::to_string(closed_port) + "/");
    ASSERT_FALSE(r.ok());
    std::string text = r.error().joined();
    EXPECT_NE(text.find("proxy refused the tunnel"), std::string::npos) << text;
    EXPECT_NE(text.find("502"), std::string::npos) << text;
}

}  // namespace
}  // namespace corvane::net
