// The admin clients: bearer token, TLS option files and their messages, and
// the two clients against loopback servers.
#include "cli/admin_clients.hpp"

#include <gtest/gtest.h>

#include <boost/asio/experimental/awaitable_operators.hpp>
#include <filesystem>
#include <fstream>

#include "net/testing/loopback_server.hpp"
#include "net/testing/test_pki.hpp"

namespace corvane::cli {
namespace {

namespace asio = boost::asio;
using net::testing::LoopbackServer;
using net::testing::Reply;
using net::testing::run_on_io;
using net::testing::test_pki;
using net::testing::TestPki;
using namespace std::chrono_literals;

class TempDir {
  public:
    TempDir() {
        char tmpl[] = "/tmp/corvane-admin-tls-XXXXXX";
        path_ = mkdtemp(tmpl);
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    std::string file(const std::string& name, const std::string& content) const {
        auto p = path_ / name;
        std::ofstream(p, std::ios::binary) << content;
        return p.string();
    }
    std::string missing(const std::string& name) const { return (path_ / name).string(); }

  private:
    std::filesystem::path path_;
};

ParsedArgs args_with(std::map<std::string, std::string> values) {
    ParsedArgs args;
    for (auto& [k, v] : values) args.values[k] = {v};
    return args;
}

TEST(AdminClients, BearerTokenOnlyWhenItIsAValidHeaderValue) {
    struct Case {
        std::optional<std::string> token;
        std::optional<std::string> header;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt},
        {"s3cret", "Bearer s3cret"},
        {"tab\tinside", "Bearer tab\tinside"},
        {"caf\xc3\xa9", "Bearer caf\xc3\xa9"},
        {"two\nlines", std::nullopt},
        {"cr\r", std::nullopt},
        {"del\x7f", std::nullopt},
        {"", "Bearer "},
    };
    for (const auto& c : cases) {
        net::ClientOptions options;
        std::optional<SecretString> token;
        if (c.token) token.emplace(*c.token);
        apply_bearer_token(options, token ? &*token : nullptr);
        const std::string* got = net::find_header(options.default_headers, "authorization");
        EXPECT_EQ(got ? std::optional<std::string>(*got) : std::nullopt, c.header)
            << c.token.value_or("(none)");
    }
}

TEST(AdminClients, BothClientsSendTheTokenUnlessTheRequestSetsItsOwn) {
    LoopbackServer server([](const net::testing::SeenRequest&) { return Reply::text(200, "{}"); });
    SecretString token("tok");
    run_on_io([&](asio::any_io_executor ex) -> asio::awaitable<void> {
        auto clients = build_admin_clients(ex, ParsedArgs{}, &token);
        EXPECT_TRUE(clients.ok());
        if (!clients) co_return;
        net::Request plain{"GET", server.url("/admin/stats"), {}, {}};
        auto a = co_await clients->call->send(plain);
        EXPECT_TRUE(a.ok());
        net::Request own{"GET", server.url("/admin/stats"), {{"Authorization", "Basic eA=="}}, {}};
        auto b = co_await clients->call->send(own);
        EXPECT_TRUE(b.ok());
        auto c = co_await clients->stream->open(plain);
        EXPECT_TRUE(c.ok());
    });
    auto seen = server.requests();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].header("Authorization"), "Bearer tok");
    EXPECT_EQ(seen[1].header("Authorization"), "Basic eA==");
    EXPECT_EQ(seen[2].header("Authorization"), "Bearer tok");

    run_on_io([&](asio::any_io_executor ex) -> asio::awaitable<void> {
        auto clients = build_admin_clients(ex, ParsedArgs{}, nullptr);
        net::Request plain{"GET", server.url("/admin/stats"), {}, {}};
        auto a = co_await clients->call->send(plain);
        EXPECT_TRUE(a.ok());
    });
    EXPECT_FALSE(server.requests().at(3).header("Authorization").has_value());
}

TEST(AdminClients, TlsOptionFilesAndTheirMessages) {
    const auto& pki = test_pki();
    TempDir dir;
    const std::string cert = TestPki::read(pki.client_cert);
    const std::string key = TestPki::read(pki.client_key);
    const std::string ca = TestPki::read(pki.ca_cert);
    const std::string cert_path = dir.file("client.pem", cert);
    const std::string key_path = dir.file("client.key", key);
    const std::string nowhere = dir.missing("nowhere.pem");
    const std::string key_only = dir.file("key-only.pem", key);
    const std::string no_pem = dir.file("no-pem.txt", "just text\n");
    const std::string broken = dir.file("broken.pem", "-----BEGIN CERTIFICATE-----\nMIIB\n");
    const std::string public_key =
        dir.file("public.pem", "-----BEGIN PUBLIC KEY-----\nAAAA\n-----END PUBLIC KEY-----\n");
    const std::string garbage_cert =
        dir.file("garbage.pem", "-----BEGIN CERTIFICATE-----\nAAAA\n-----END CERTIFICATE-----\n");

    struct Case {
        std::map<std::string, std::string> values;
        std::vector<std::string> chain;  // expected error chain; empty: success
    };
    const std::string not_identity = "--admin-cert / --admin-key: " + cert_path + " and ";
    const Case cases[] = {
        {{{"admin-ca", nowhere}},
         {"--admin-ca: cannot read " + nowhere, "No such file or directory (os error 2)"}},
        {{{"admin-ca", broken}}, {"--admin-ca: " + broken + " is not PEM certificate data", "*"}},
        {{{"admin-ca", key_only}}, {"--admin-ca: no certificate found in " + key_only}},
        {{{"admin-ca", no_pem}}, {"--admin-ca: no certificate found in " + no_pem}},
        {{{"admin-cert", cert_path}}, {"--admin-cert and --admin-key must be given together"}},
        {{{"admin-key", key_path}}, {"--admin-cert and --admin-key must be given together"}},
        {{{"admin-cert", nowhere}, {"admin-key", key_path}},
         {"--admin-cert: cannot read " + nowhere, "No such file or directory (os error 2)"}},
        {{{"admin-cert", cert_path}, {"admin-key", nowhere}},
         {"--admin-key: cannot read " + nowhere, "No such file or directory (os error 2)"}},
        {{{"admin-cert", cert_path}, {"admin-key", public_key}},
         {not_identity + public_key + " are not a PEM certificate and its private key",
          "No valid certificate was found"}},
        {{{"admin-cert", cert_path}, {"admin-key", cert_path}},
         {not_identity + cert_path + " are not a PEM certificate and its private key",
          "private key or certificate not found"}},
        {{{"admin-cert", cert_path}, {"admin-key", broken}},
         {not_identity + broken + " are not a PEM certificate and its private key",
          "Invalid identity PEM file", "*"}},
        {{{"admin-ca", garbage_cert}}, {"cannot build the admin HTTP client", "*"}},
        // Swapped files still form an identity: blocks are told apart by kind.
        {{{"admin-cert", key_path}, {"admin-key", cert_path}}, {}},
        {{{"admin-ca", dir.file("ca.pem", ca)}, {"admin-insecure", "true"}}, {}},
    };
    for (const auto& c : cases) {
        std::string label;
        for (const auto& [k, v] : c.values) label += "--" + k + " " + v + " ";
        auto built =
            run_on_io([&](asio::any_io_executor ex) -> asio::awaitable<Result<AdminClients>> {
                co_return build_admin_clients(ex, args_with(c.values), nullptr);
            });
        if (c.chain.empty()) {
            EXPECT_TRUE(built.ok()) << label << built.error().joined();
            continue;
        }
        ASSERT_FALSE(built.ok()) << label;
        const auto& chain = built.error().chain();
        ASSERT_GE(chain.size(), c.chain.size()) << label << built.error().joined();
        for (size_t i = 0; i < c.chain.size(); ++i) {
            if (c.chain[i] != "*") {
                EXPECT_EQ(chain[i], c.chain[i]) << label;
            }
        }
        if (c.chain.back() != "*") {
            EXPECT_EQ(chain.size(), c.chain.size()) << label << built.error().joined();
        }
    }
}

TEST(AdminClients, CaFileTrustsExactlyItsCertificates) {
    const auto& pki = test_pki();
    TempDir dir;
    std::string path =
        dir.file("bundle.pem", TestPki::read(pki.client_key) + TestPki::read(pki.ca_cert) +
                                   "between blocks\n" + TestPki::read(pki.client_ca_cert));
    net::ClientOptions options;
    AdminTlsArgs tls;
    tls.admin_ca = path;
    ASSERT_TRUE(apply_admin_tls_options(options, tls).ok());
    ASSERT_EQ(options.tls.trusted_roots_pem.size(), 2u);
    EXPECT_EQ(options.tls.trusted_roots_pem[0], TestPki::read(pki.ca_cert));
    EXPECT_EQ(options.tls.trusted_roots_pem[1], TestPki::read(pki.client_ca_cert));
}

// Sends one GET with each admin client built from `values`; returns the call
// client's outcome.
Result<net::Response> call_once(const std::map<std::string, std::string>& values,
                                const std::string& url) {
    return run_on_io([&](asio::any_io_executor ex) -> asio::awaitable<Result<net::Response>> {
        auto clients = build_admin_clients(ex, args_with(values), nullptr);
        if (!clients) co_return fail(clients.error());
        net::Request req{"GET", url, {}, {}};
        auto streamed = co_await clients->stream->open(req);
        if (!streamed) co_return fail(streamed.error());
        co_return co_await clients->call->send(req);
    });
}

TEST(AdminClients, TlsAgainstAdminServers) {
    const auto& pki = test_pki();
    TempDir dir;
    auto ok = [](const net::testing::SeenRequest&) { return Reply::text(200, "{}"); };
    const std::string ca = dir.file("ca.pem", TestPki::read(pki.ca_cert));
    const std::string other_ca = dir.file("other-ca.pem", TestPki::read(pki.client_ca_cert));
    const std::string cert = dir.file("c.pem", TestPki::read(pki.client_cert));
    const std::string key = dir.file("c.key", TestPki::read(pki.client_key));

    LoopbackServer verified(ok, net::testing::TlsServerFiles{pki.server_cert, pki.server_key, {}});
    EXPECT_TRUE(call_once({{"admin-ca", ca}}, verified.url()).ok());
    // Only the given roots: a CA that did not sign the server is not enough.
    EXPECT_FALSE(call_once({{"admin-ca", other_ca}}, verified.url()).ok());

    LoopbackServer self_signed(ok, net::testing::TlsServerFiles{pki.self_cert, pki.self_key, {}});
    LoopbackServer other_name(ok, net::testing::TlsServerFiles{pki.other_cert, pki.other_key, {}});
    for (LoopbackServer* s : {&self_signed, &other_name}) {
        EXPECT_FALSE(call_once({{"admin-ca", ca}}, s->url()).ok());
        auto insecure = call_once({{"admin-insecure", "true"}}, s->url());
        EXPECT_TRUE(insecure.ok()) << insecure.error().joined();
    }

    LoopbackServer mutual(
        ok, net::testing::TlsServerFiles{pki.server_cert, pki.server_key, pki.client_ca_cert});
    EXPECT_FALSE(call_once({{"admin-ca", ca}}, mutual.url()).ok());
    auto with_identity =
        call_once({{"admin-ca", ca}, {"admin-cert", cert}, {"admin-key", key}}, mutual.url());
    EXPECT_TRUE(with_identity.ok()) << with_identity.error().joined();
}

// The call client gives up after its total timeout (30 seconds unless
// given), while the stream client waits as long as the stream stays open.
TEST(AdminClients, CallClientTimesOutStreamClientNever) {
    EXPECT_EQ(AdminClientLimits{}.call_total, 30s);
    EXPECT_EQ(AdminClientLimits{}.connect, 5s);
    const AdminClientLimits limits{.connect = 5s, .call_total = 1s};
    LoopbackServer server([](const net::testing::SeenRequest& r) {
        if (r.target == "/admin/stats") return Reply::stall();
        Reply events;
        events.pieces = {
            "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nTransfer-Encoding: "
            "chunked\r\n\r\n",
            "6\r\nlate!\n\r\n0\r\n\r\n"};
        events.gap = 2s;
        return events;
    });
    run_on_io([&](asio::any_io_executor ex) -> asio::awaitable<void> {
        using namespace asio::experimental::awaitable_operators;
        auto clients = build_admin_clients(ex, ParsedArgs{}, nullptr, limits);
        auto call = [&]() -> asio::awaitable<Result<net::Response>> {
            net::Request req{"GET", server.url("/admin/stats"), {}, {}};
            co_return co_await clients->call->send(req);
        };
        auto stream = [&]() -> asio::awaitable<Result<std::string>> {
            net::Request req{"GET", server.url("/admin/events/requests"), {}, {}};
            auto opened = co_await clients->stream->open(req);
            if (!opened) co_return fail(opened.error());
            co_return co_await opened->read_rest(1024);
        };
        auto start = std::chrono::steady_clock::now();
        auto [called, streamed] = co_await (call() && stream());
        auto took = std::chrono::steady_clock::now() - start;
        EXPECT_FALSE(called.ok());
        if (!called.ok()) {
            // The text names the limit in force.
            EXPECT_EQ(called.error().chain().back(),
                      "no answer within 1 s; the request may have taken effect")
                << called.error().joined();
        }
        EXPECT_TRUE(streamed.ok()) << streamed.error().joined();
        if (streamed.ok()) {
            EXPECT_EQ(*streamed, "late!\n");
        }
        // The stream outlived the call client's limit.
        EXPECT_GE(took, 2s);
    });
}

}  // namespace
}  // namespace corvane::cli
