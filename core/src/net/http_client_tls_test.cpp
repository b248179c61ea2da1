// The HTTP client over TLS against loopback servers with certificates made by
// the openssl command: verification, host names, trust roots, client
// certificates and the insecure mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "net/http_client.hpp"
#include "net/testing/loopback_server.hpp"
#include "net/testing/test_pki.hpp"

namespace corvane::net {
namespace {

namespace asio = boost::asio;
using testing::LoopbackServer;
using testing::Reply;
using testing::run_on_io;
using testing::test_pki;
using testing::TestPki;

Reply ok(const testing::SeenRequest&) { return Reply::text(200, "secure"); }

TlsSettings trusting(const std::string& ca_path) {
    TlsSettings tls;
    tls.trusted_roots_pem.push_back(TestPki::read(ca_path));
    return tls;
}

// Sends GET to each URL on one client; returns each outcome.
std::vector<Result<Response>> fetch(const TlsSettings& tls, std::vector<std::string> urls) {
    return run_on_io(
        [&](asio::any_io_executor ex) -> asio::awaitable<std::vector<Result<Response>>> {
            ClientOptions options;
            options.tls = tls;
            options.connect_timeout = std::chrono::seconds(5);
            auto client = HttpClient::build(ex, options);
            std::vector<Result<Response>> out;
            if (!client) {
                out.push_back(fail(client.error()));
                co_return out;
            }
            for (const auto& url : urls) {
                Request req{"GET", url, {}, {}};
                out.push_back(co_await (*client)->send(req));
            }
            co_return out;
        });
}

std::string localhost_url(const LoopbackServer& s) {
    return "https://localhost:" + std::to_string(s.port()) + "/";
}

TEST(HttpClientTls, VerifiesTheServerAgainstTheGivenRootsByAddressAndByName) {
    const auto& pki = test_pki();
    LoopbackServer server(ok, testing::TlsServerFiles{pki.server_cert, pki.server_key, {}});
    auto results =
        fetch(trusting(pki.ca_cert), {server.url(), localhost_url(server), server.url("/again")});
    for (const auto& r : results) {
        ASSERT_TRUE(r.ok()) << r.error().joined();
        EXPECT_EQ(r->body, "secure");
    }
    // Kept alive over TLS too; "localhost" and "127.0.0.1" are two pool keys.
    EXPECT_EQ(server.connections(), 2);
    EXPECT_EQ(server.alpn_offered(), std::string("\x02h2\x08http/1.1"));
}

// A large chunked body over TLS is read whole, in pieces of bounded size,
// including the bytes taken without waiting once some have arrived.
TEST(HttpClientTls, StreamsALargeChunkedBodyWhole) {
    const auto& pki = test_pki();
    std::string body, wire = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    for (int i = 0; i < 600; ++i) {
        const std::string piece =
            std::to_string(i) + ":" + std::string(4000, char('a' + i % 26)) + "\n";
        body += piece;
        char size[16];
        std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
        wire += size + piece + "\r\n";
    }
    wire += "0\r\n\r\n";
    LoopbackServer server([&](const testing::SeenRequest&) { return Reply::raw(wire); },
                          testing::TlsServerFiles{pki.server_cert, pki.server_key, {}});
    std::string received;
    size_t largest = 0;
    auto outcome = run_on_io([&](asio::any_io_executor ex) -> asio::awaitable<Result<void>> {
        ClientOptions options;
        options.tls = trusting(pki.ca_cert);
        auto client = HttpClient::build(ex, options);
        if (!client) co_return fail(client.error());
        Request req{"GET", server.url("/events"), {}, {}};
        auto stream = co_await (*client)->open(req);
        if (!stream) co_return fail(stream.error());
        std::string piece;
        for (;;) {
            auto more = co_await stream->next_chunk(piece);
            if (!more) co_return fail(more.error());
            if (!*more) break;
            largest = std::max(largest, piece.size());
            received += piece;
        }
        co_return Result<void>{};
    });
    ASSERT_TRUE(outcome.ok()) << outcome.error().joined();
    EXPECT_EQ(received, body);
    EXPECT_LE(largest, 256u * 1024);
}

TEST(HttpClientTls, RefusesServersThatCannotBeVerified) {
    const auto& pki = test_pki();
    struct Case {
        const char* what;
        std::string cert, key;
        TlsSettings tls;
        bool by_name = false;  // https://localhost:port instead of https://127.0.0.1:port
    };
    std::vector<Case> cases = {
        {"a private CA with the system roots", pki.server_cert, pki.server_key, TlsSettings{}},
        {"a certificate for another address", pki.other_cert, pki.other_key, trusting(pki.ca_cert)},
        {"a certificate for another host name", pki.other_cert, pki.other_key,
         trusting(pki.ca_cert), true},
        {"a self-signed certificate", pki.self_cert, pki.self_key, trusting(pki.ca_cert)},
        {"a CA that did not sign it", pki.server_cert, pki.server_key,
         trusting(pki.client_ca_cert)},
    };
    for (const auto& c : cases) {
        LoopbackServer server(ok, testing::TlsServerFiles{c.cert, c.key, {}});
        auto results = fetch(c.tls, {c.by_name ? localhost_url(server) : server.url()});
        ASSERT_FALSE(results[0].ok()) << c.what;
        std::string text = results[0].error().joined();
        EXPECT_NE(text.find("certificate verify failed"), std::string::npos)
            << c.what << ": " << text;
        EXPECT_NE(text.find("error connecting to "), std::string::npos) << text;
        EXPECT_TRUE(server.requests().empty()) << c.what;
    }
}

TEST(HttpClientTls, InsecureAcceptsAnyCertificateAndName) {
    const auto& pki = test_pki();
    TlsSettings insecure;
    insecure.insecure = true;
    for (const auto& [cert, key] :
         {std::pair{pki.self_cert, pki.self_key}, std::pair{pki.other_cert, pki.other_key}}) {
        LoopbackServer server(ok, testing::TlsServerFiles{cert, key, {}});
        auto results = fetch(insecure, {server.url(), localhost_url(server)});
        for (const auto& r : results) EXPECT_TRUE(r.ok()) << r.error().joined();
    }
}

TEST(HttpClientTls, PresentsTheClientIdentityWhenTheServerAsksForOne) {
    const auto& pki = test_pki();
    LoopbackServer server(
        ok, testing::TlsServerFiles{pki.server_cert, pki.server_key, pki.client_ca_cert});
    auto without = fetch(trusting(pki.ca_cert), {server.url()});
    EXPECT_FALSE(without[0].ok());

    TlsSettings with = trusting(pki.ca_cert);
    // Key first, certificate after: blocks are told apart by their kind.
    with.identity_pem = TestPki::read(pki.client_key) + "\n" + TestPki::read(pki.client_cert);
    auto results = fetch(with, {server.url()});
    ASSERT_TRUE(results[0].ok()) << results[0].error().joined();
    EXPECT_EQ(results[0]->body, "secure");
}

TEST(HttpClientTls, BuildFailsOnSettingsTheTlsLibraryRefuses) {
    const auto& pki = test_pki();
    struct Case {
        const char* what;
        TlsSettings tls;
    };
    TlsSettings garbage_root;
    garbage_root.trusted_roots_pem = {
        "-----BEGIN CERTIFICATE-----\nAAAA\n-----END CERTIFICATE-----\n"};
    TlsSettings mismatched;
    mismatched.identity_pem = TestPki::read(pki.client_cert) + TestPki::read(pki.server_key);
    TlsSettings no_key;
    no_key.identity_pem = TestPki::read(pki.client_cert);
    for (const auto& c :
         {Case{"unparsable root", garbage_root}, Case{"key of another certificate", mismatched},
          Case{"identity without a key", no_key}}) {
        auto results = fetch(c.tls, {});
        ASSERT_EQ(results.size(), 1u) << c.what;
        EXPECT_FALSE(results[0].ok()) << c.what;
    }
}

}  // namespace
}  // namespace corvane::net
