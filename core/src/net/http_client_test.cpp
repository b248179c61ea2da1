// The HTTP client over plain HTTP against scripted servers on loopback.
#include "net/http_client.hpp"

#include <gtest/gtest.h>

#include <boost/asio/experimental/awaitable_operators.hpp>

#include "net/testing/loopback_server.hpp"

namespace corvane::net {
namespace {

using namespace std::chrono_literals;
namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using testing::LoopbackServer;
using testing::Reply;
using testing::run_on_io;

std::shared_ptr<HttpClient> make_client(asio::any_io_executor ex, ClientOptions options = {}) {
    auto client = HttpClient::build(std::move(ex), std::move(options));
    if (!client) throw std::runtime_error(client.error().joined());
    return *client;
}

Request get(std::string url) { return Request{"GET", std::move(url), {}, {}}; }

bool chain_has(const Error& e, std::string_view text) {
    for (const auto& m : e.chain())
        if (m.find(text) != std::string::npos) return true;
    return false;
}

TEST(HttpClient, SendsTheRequestAndReadsTheAnswer) {
    LoopbackServer server([](const testing::SeenRequest& r) {
        return Reply::text(201, "echo:" + r.body, "X-Answer: yes\r\n");
    });
    ClientOptions options;
    options.user_agent = "corvane-test/1";
    options.default_headers = {{"Authorization", "Bearer t"}, {"Accept", "application/json"}};
    auto response = run_on_io([&](asio::any_io_executor ex) -> asio::awaitable<Result<Response>> {
        auto client = make_client(ex, options);
        Request req{"POST",
                    server.url("/admin/purge?x=1"),
                    {{"accept", "text/plain"}, {"X-Extra", "1"}},
                    "payload"};
        co_return co_await client->send(req);
    });
    ASSERT_TRUE(response.ok()) << response.error().joined();
    EXPECT_EQ(response->status, 201);
    EXPECT_EQ(response->reason, "X");
    EXPECT_EQ(response->body, "echo:payload");
    ASSERT_NE(find_header(response->headers, "x-answer"), nullptr);
    EXPECT_EQ(*find_header(response->headers, "X-ANSWER"), "yes");
    EXPECT_EQ(response->peer_address, "127.0.0.1:" + std::to_string(server.port()));

    auto seen = server.requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].target, "/admin/purge?x=1");
    EXPECT_EQ(seen[0].header("Host"), "127.0.0.1:" + std::to_string(server.port()));
    EXPECT_EQ(seen[0].header("User-Agent"), "corvane-test/1");
    EXPECT_EQ(seen[0].header("Authorization"), "Bearer t");
    EXPECT_EQ(seen[0].header("Accept"), "text/plain");  // the request's own header wins
    EXPECT_EQ(seen[0].header("X-Extra"), "1");
    EXPECT_EQ(seen[0].header("Content-Length"), "7");
}

TEST(HttpClient, FollowsRedirectsAndKeepsTheTokenToTheFirstOrigin) {
    LoopbackServer other([](const testing::SeenRequest&) { return Reply::text(200, "arrived"); });
    const std::string away = other.url("/away");
    LoopbackServer admin([&](const testing::SeenRequest& r) {
        if (r.target == "/start") return Reply::text(303, "", "Location: /same?q=1\r\n");
        if (r.target == "/loop") return Reply::text(302, "", "Location: /loop\r\n");
        return Reply::text(307, "", "Location: " + away + "\r\n");
    });
    ClientOptions options;
    options.max_redirects = 10;
    options.default_headers = {{"Authorization", "Bearer secret"}};
    auto sent = [&](Request req, ClientOptions opts) {
        return run_on_io([&](asio::any_io_executor ex) -> asio::awaitable<Result<Response>> {
            co_return co_await make_client(ex, opts)->send(req);
        });
    };
    auto response =
        sent(Request{"POST", admin.url("/start"), {{"Content-Type", "text/plain"}}, "x"}, options);
    ASSERT_TRUE(response.ok()) << response.error().joined();
    EXPECT_EQ(response->status, 200);
    EXPECT_EQ(response->body, "arrived");
    auto at_admin = admin.requests();
    ASSERT_EQ(at_admin.size(), 2u);
    EXPECT_EQ(at_admin[1].method, "GET");  // 303 turns the POST into a GET without body
    EXPECT_EQ(at_admin[1].target, "/same?q=1");
    EXPECT_EQ(at_admin[1].body, "");
    for (const auto& r : at_admin) EXPECT_EQ(r.header("Authorization"), "Bearer secret");
    auto at_other = other.requests();
    ASSERT_EQ(at_other.size(), 1u);
    EXPECT_EQ(at_other[0].header("Authorization"), std::nullopt);

    // The eleventh redirect is not followed; without the option none is.
    auto looped = sent(get(admin.url("/loop")), options);
    ASSERT_FALSE(looped.ok());
    EXPECT_TRUE(chain_has(looped.error(), "too many redirects")) << looped.error().joined();
    EXPECT_EQ(admin.requests().size(), 2u + 11u);
    auto as_is = sent(get(admin.url("/loop")), ClientOptions{});
    ASSERT_TRUE(as_is.ok());
    EXPECT_EQ(as_is->status, 302);
}

TEST(HttpClient, RefusesHeaderValuesThatWouldBreakTheMessage) {
    LoopbackServer server([](const testing::SeenRequest&) { return Reply::text(200, ""); });
    auto response = run_on_io([&](asio::any_io_executor ex) -> asio::awaitable<Result<Response>> {
        auto client = make_client(ex);
        Request req = get(server.url());
        req.headers.push_back({"X-Bad", "a\r\nInjected: 1"});
        co_return co_await client->send(req);
    });
    ASSERT_FALSE(response.ok());
    EXPECT_TRUE(chain_has(response.error(), "invalid value for header X-Bad"));
    EXPECT_TRUE(server.requests().empty());
}

TEST(HttpClient, ReusesKeptAliveConnectionsAndDropsClosedOnes) {
    LoopbackServer server([](const testing::SeenRequest& r) {
        if (r.target == "/close") return Reply::text(200, "bye", "Connection: close\r\n");
        if (r.target == "/partial") return Reply::text(200, std::string(100000, 'p'));
        return Reply::text(200, "ok");
    });
    run_on_io([&](asio::any_io_executor ex) -> asio::awaitable<void> {
        auto client = make_client(ex);
        for (const char* path : {"/a", "/b", "/close", "/c", "/partial"}) {
            auto r = co_await client->send(get(server.url(path)));
            EXPECT_TRUE(r.ok()) << path;
        }
        // An answer abandoned before its end takes its connection with it.
        auto stream = co_await client->open(get(server.url("/partial")));
        EXPECT_TRUE(stream.ok());
        auto first = co_await stream->next_chunk();
        EXPECT_TRUE(first.ok() && first->has_value());
        stream = co_await client->open(get(server.url("/d")));
        EXPECT_TRUE(stream.ok());
    });
    auto seen = server.requests();
    ASSERT_EQ(seen.size(), 7u);
    EXPECT_EQ(seen[0].connection, seen[1].connection);
    EXPECT_EQ(seen[1].connection, seen[2].connection);  // /close still shares the connection
    EXPECT_NE(seen[3].connection, seen[2].connection);  // ... which then is gone
    EXPECT_EQ(seen[4].connection, seen[3].connection);
    EXPECT_EQ(seen[5].connection, seen[4].connection);
    EXPECT_NE(seen[6].connection, seen[5].connection);
    EXPECT_EQ(server.connections(), 3);
}

TEST(HttpClient, RetriesAnIdempotentRequestWhenTheIdleConnectionWasClosed) {
    // The server closes after each answer without saying so.
    LoopbackServer server([](const testing::SeenRequest&) {
        Reply r = Reply::text(200, "ok");
        r.then = Reply::Then::Close;
        return r;
    });
    run_on_io([&](asio::any_io_executor ex) -> asio::awaitable<void> {
        auto client = make_client(ex);
        for (int i = 0; i < 3; ++i) {
            auto r = co_await client->send(get(server.url()));
            EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().joined());
            asio::steady_timer pause(ex, 20ms);  // let the close arrive
            co_await pause.async_wait(asio::use_awaitable);
        }
    });
    EXPECT_EQ(server.requests().size(), 3u);
    EXPECT_EQ(server.connections(), 3);
}

TEST(HttpClient, ReportsAConnectionClosedMidBody) {
    LoopbackServer server([](const testing::SeenRequest&) {
        return Reply::raw("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly ten b",
                          Reply::Then::Close);
    });
    auto response = run_on_io([&](asio::any_io_executor ex) -> asio::awaitable<Result<Response>> {
        auto client = make_client(ex);
        co_return co_await client->send(get(server.url()));
    });
    ASSERT_FALSE(response.ok());
    EXPECT_EQ(response.error().message(), "error reading response body");
}

// Bytes that arrived before the connection broke are handed over first; the
// failure comes with the next read.
TEST(HttpClient, StreamHandsOverWhatArrivedBeforeABreak) {
    LoopbackServer server([](const testing::SeenRequest&) {
        return Reply::raw(
            "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n3\r\nabc",
            Reply::Then::Close);
    });
    run_on_io([&](asio::any_io_executor ex) -> asio::awaitable<void> {
        auto client = make_client(ex);
        auto stream = co_await client->open(get(server.url("/events")));
        EXPECT_TRUE(stream.ok());
        if (!stream) co_return;
        std::string received, piece;
        Result<bool> more = true;
        while (more.ok() && *more) {
            more = co_await stream->next_chunk(piece);
            received += piece;
        }
        EXPECT_EQ(received, "helloabc");
        EXPECT_FALSE(more.ok());
        if (!more.ok()) {
            EXPECT_EQ(more.error().message(), "error reading response body");
        }
    });
}

TEST(HttpClient, ReadsABodyUntilTheConnectionCloses) {
    LoopbackServer server([](const testing::SeenRequest&) {
        return Reply::raw("HTTP/1.1 200 OK\r\n\r\nwhole body", Reply::Then::Close);
    });
    auto response = run_on_io([&](asio::any_io_executor ex) -> asio::awaitable<Result<Response>> {
        auto client = make_client(ex);
        co_return co_await client->send(get(server.url()));
    });
    ASSERT_TRUE(response.ok()) << response.error().joined();
    EXPECT_EQ(response->body, "whole body");
}

TEST(HttpClient, SkipsInterimAnswersAndReadsBodilessOnes) {
    LoopbackServer server([](const testing::SeenRequest& r) {
        if (r.target == "/continue")
            return Reply::raw(
                "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 103 Early Hints\r\nLink: </a>\r\n\r\n"
                "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nreal");
        if (r.method == "HEAD")
            return Reply::raw("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n");
        return Reply::raw("HTTP/1.1 204 No Content\r\n\r\n");
    });
    run_on_io([&](asio::any_io_executor ex) -> asio::awaitable<void> {
        auto client = make_client(ex);
        auto interim = co_await client->send(get(server.url("/continue")));
        EXPECT_TRUE(interim.ok() && interim->status == 200 && interim->body == "real");
        // Braced temporaries inside a co_await expression are miscompiled by
        // GCC 12 (destroyed twice): requests are named first.
        Request head_request{"HEAD", server.url("/h"), {}, {}};
        auto head = co_await client->send(head_request);
        EXPECT_TRUE(head.ok() && head->status == 200 && head->body.empty());
        auto empty = co_await client->send(get(server.url("/e")));
        EXPECT_TRUE(empty.ok() && empty->status == 204);
    });
    EXPECT_EQ(server.connections(), 1);  // bodiless answers keep their connection
}

TEST(HttpClient, HostileAnswersFailCleanly) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"not HTTP at all", "SSH-2.0-OpenSSH_9.2\r\n\r\n"},
        {"bad status code", "HTTP/1.1 2000 Huge\r\nContent-Length: 0\r\n\r\n"},
        {"oversized head",
         "HTTP/1.1 200 OK\r\nX-Big: " + std::string(100 * 1024, 'a') + "\r\n\r\n"},
        {"bad chunk size", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nhello\r\n"},
        {"two lengths", "HTTP/1.1 200 OK\r\nContent-Length: 3\r\nContent-Length: 5\r\n\r\nabcde"},
        {"closed before an answer", ""},
    };
    for (const auto& c : cases) {
        LoopbackServer server(
            [&](const testing::SeenRequest&) { return Reply::raw(c.bytes, Reply::Then::Close); });
        auto response =
            run_on_io([&](asio::any_io_executor ex) -> asio::awaitable<Result<Response>> {
                auto client = make_client(ex);
                co_return co_await client->send(get(server.url()));
            });
        EXPECT_FALSE(response.ok()) << c.what;
    }
    // A body larger than the caller accepts.
    LoopbackServer big(
        [](const testing::SeenRequest&) { return Reply::text(200, std::string(5000, 'b')); });
    auto response = run_on_io([&](asio::any_io_executor ex) -> asio::awaitable<Result<Response>> {
        auto client = make_client(ex);
        co_return co_await client->send(get(big.url()), 4096);
    });
    ASSERT_FALSE(response.ok());
    EXPECT_EQ(response.error().chain().back(), "the body is larger than 4096 bytes");
}

TEST(HttpClient, StreamsAChunkedBodyAsItArrives) {
    LoopbackServer server([](const testing::SeenRequest&) {
        Reply r;
        r.pieces = {
            "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nTransfer-Encoding: "
            "chunked\r\n\r\n",
            "6\r\nfirst\n\r\n", "7\r\nsecond\n\r\n", "0\r\n\r\n"};
        r.gap = 150ms;
        return r;
    });
    std::vector<std::string> chunks;
    auto outcome = run_on_io([&](asio::any_io_executor ex) -> asio::awaitable<Result<void>> {
        auto client = make_client(ex);
        auto stream = co_await client->open(get(server.url("/events")));
        if (!stream) co_return fail(stream.error());
        EXPECT_EQ(stream->status(), 200);
        EXPECT_EQ(*find_header(stream->headers(), "content-type"), "text/event-stream");
        for (;;) {
            auto chunk = co_await stream->next_chunk();
            if (!chunk) co_return fail(chunk.error());
            if (!*chunk) break;
            chunks.push_back(**chunk);
        }
        auto again = co_await stream->next_chunk();  // the end stays the end
        EXPECT_TRUE(again.ok() && !again->has_value());
        co_return Result<void>{};
    });
    ASSERT_TRUE(outcome.ok()) << outcome.error().joined();
    // The pieces were sent 150 ms apart, so each came on its own.
    EXPECT_EQ(chunks, (std::vector<std::string>{"first\n", "second\n"}));
}

TEST(HttpClient, TotalTimeoutEndsAStalledRequest) {
    LoopbackServer server([](const testing::SeenRequest& r) {
        if (r.target == "/body") {
            Reply reply = Reply::raw("HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\nstart",
                                     Reply::Then::Stall);
            return reply;
        }
        return Reply::stall();
    });
    ClientOptions options;
    options.total_timeout = 300ms;
    run_on_io([&](asio::any_io_executor ex) -> asio::awaitable<void> {
        auto client = make_client(ex, options);
        for (const char* path : {"/head", "/body"}) {
            auto start = std::chrono::steady_clock::now();
            auto r = co_await client->send(get(server.url(path)));
            auto took = std::chrono::steady_clock::now() - start;
            EXPECT_FALSE(r.ok()) << path;
            if (!r.ok()) {
                EXPECT_TRUE(chain_has(r.error(), "operation timed out")) << r.error().joined();
            }
            EXPECT_GE(took, 250ms) << path;
            EXPECT_LT(took, 5s) << path;
        }
        // The stream of `open` keeps the same deadline for its body.
        auto stream = co_await client->open(get(server.url("/body")));
        EXPECT_TRUE(stream.ok());
        auto first = co_await stream->next_chunk();
        EXPECT_TRUE(first.ok());
        auto rest = co_await stream->next_chunk();
        EXPECT_FALSE(rest.ok());
    });
}

// A caller may name the cause of a request that got no answer in time; a
// body that stalls after its head is still "operation timed out".
TEST(HttpClient, NoAnswerTextNamesOnlyAMissingAnswer) {
    LoopbackServer server([](const testing::SeenRequest& r) {
        if (r.target == "/body")
            return Reply::raw("HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\nstart",
                              Reply::Then::Stall);
        return Reply::stall();
    });
    ClientOptions options;
    options.total_timeout = 300ms;
    options.no_answer_text = "no answer within 0.3 s";
    run_on_io([&](asio::any_io_executor ex) -> asio::awaitable<void> {
        auto client = make_client(ex, options);
        auto head = co_await client->send(get(server.url("/head")));
        EXPECT_FALSE(head.ok());
        if (!head.ok()) {
            EXPECT_EQ(head.error().chain().back(), "no answer within 0.3 s")
                << head.error().joined();
        }
        auto body = co_await client->send(get(server.url("/body")));
        EXPECT_FALSE(body.ok());
        if (!body.ok()) {
            EXPECT_EQ(body.error().chain().back(), "operation timed out") << body.error().joined();
        }
    });
}

TEST(HttpClient, CancellationEndsARequestAndTheClientStaysUsable) {
    LoopbackServer server([](const testing::SeenRequest& r) {
        return r.target == "/stall" ? Reply::stall() : Reply::text(200, "fine");
    });
    run_on_io([&](asio::any_io_executor ex) -> asio::awaitable<void> {
        using namespace asio::experimental::awaitable_operators;
        auto client = make_client(ex);
        asio::steady_timer interrupt(ex, 200ms);  // stands for Ctrl+C
        auto raced = co_await (client->send(get(server.url("/stall"))) ||
                               interrupt.async_wait(asio::use_awaitable));
        EXPECT_EQ(raced.index(), 1u);
        auto after = co_await client->send(get(server.url("/fine")));
        EXPECT_TRUE(after.ok() && after->body == "fine");
    });
    auto seen = server.requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NE(seen[0].connection, seen[1].connection);
}

TEST(HttpClient, CancellationEndsAConnectAttempt) {
    run_on_io([&](asio::any_io_executor ex) -> asio::awaitable<void> {
        using namespace asio::experimental::awaitable_operators;
        tcp::acceptor silent(ex, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
        tcp::socket held(ex);
        silent.async_accept(held, [](boost::system::error_code) {});
        auto client = make_client(ex);  // connect timeout 5 s
        asio::steady_timer interrupt(ex, 200ms);
        auto start = std::chrono::steady_clock::now();
        Request req =
            get("https://127.0.0.1:" + std::to_string(silent.local_endpoint().port()) + "/events");
        auto raced = co_await (client->open(req) || interrupt.async_wait(asio::use_awaitable));
        EXPECT_EQ(raced.index(), 1u);
        // Well before the 5 s connect timeout, with room for a loaded machine.
        EXPECT_LT(std::chrono::steady_clock::now() - start, 4s);
        silent.close();
    });
}

TEST(HttpClient, ConnectFailuresCarryTheTransportCause) {
    // A port that was just free: nothing listens there.
    uint16_t port;
    {
        asio::io_context ctx;
        tcp::acceptor a(ctx, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
        port = a.local_endpoint().port();
    }
    std::string url = "http://127.0.0.1:" + std::to_string(port) + "/admin/stats";
    auto response = run_on_io([&](asio::any_io_executor ex) -> asio::awaitable<Result<Response>> {
        auto client = make_client(ex);
        co_return co_await client->send(get(url));
    });
    ASSERT_FALSE(response.ok());
    const auto& chain = response.error().chain();
    EXPECT_EQ(chain.front(), "error sending request for url (" + url + ")");
    EXPECT_TRUE(
        chain_has(response.error(), "error connecting to 127.0.0.1:" + std::to_string(port)));
    EXPECT_TRUE(chain_has(response.error(), "refused")) << response.error().joined();

    // The URL in the error keeps neither its password nor a password in its query.
    const std::string with_secrets =
        "http://op:s3cr3t@127.0.0.1:" + std::to_string(port) + "/a?password=s3cr3t&x=1";
    auto leaked = run_on_io([&](asio::any_io_executor ex) -> asio::awaitable<Result<Response>> {
        auto client = make_client(ex);
        co_return co_await client->send(get(with_secrets));
    });
    ASSERT_FALSE(leaked.ok());
    EXPECT_EQ(leaked.error().chain().front(),
              "error sending request for url (http://127.0.0.1:" + std::to_string(port) +
                  "/a?password=[REDACTED]&x=1)");
}

TEST(HttpClient, RefusesUrlsItCannotServe) {
    for (const char* url : {"ftp://example.org/", "not a url", "http:///path", "/relative"}) {
        auto response =
            run_on_io([&](asio::any_io_executor ex) -> asio::awaitable<Result<Response>> {
                auto client = make_client(ex);
                co_return co_await client->send(get(url));
            });
        EXPECT_FALSE(response.ok()) << url;
    }
}

TEST(HttpClient, ConnectsToPinnedAddressesInsteadOfResolving) {
    LoopbackServer server([](const testing::SeenRequest&) { return Reply::text(200, "pinned"); });
    std::vector<std::string> asked;
    ClientOptions options;
    options.pinned_addresses =
        [&](std::string_view host) -> std::optional<std::vector<std::string>> {
        asked.emplace_back(host);
        if (host != "sitemaps.invalid") return std::nullopt;
        // The first address refuses; the client goes on to the next one.
        return std::vector<std::string>{"127.0.0.1:1",
                                        "127.0.0.1:" + std::to_string(server.port())};
    };
    auto response = run_on_io([&](asio::any_io_executor ex) -> asio::awaitable<Result<Response>> {
        auto client = make_client(ex, options);
        co_return co_await client->send(get("http://SiteMaps.invalid/sitemap.xml"));
    });
    ASSERT_TRUE(response.ok()) << response.error().joined();
    EXPECT_EQ(response->body, "pinned");
    EXPECT_EQ(response->peer_address, "127.0.0.1:" + std::to_string(server.port()));
    EXPECT_EQ(asked, std::vector<std::string>{"sitemaps.invalid"});
    EXPECT_EQ(server.requests().at(0).header("Host"), "sitemaps.invalid");
}

TEST(HttpClient, ConnectTimeoutCoversAStalledTlsHandshake) {
    // A listener that accepts and never says a word.
    run_on_io([&](asio::any_io_executor ex) -> asio::awaitable<void> {
        tcp::acceptor silent(ex, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
        tcp::socket held(ex);
        silent.async_accept(held, [](boost::system::error_code) {});
        ClientOptions options;
        options.connect_timeout = 300ms;
        auto client = make_client(ex, options);
        auto start = std::chrono::steady_clock::now();
        auto r = co_await client->send(
            get("https://127.0.0.1:" + std::to_string(silent.local_endpoint().port())));
        auto took = std::chrono::steady_clock::now() - start;
        EXPECT_FALSE(r.ok());
        if (!r.ok()) {
            EXPECT_TRUE(chain_has(r.error(), "connect timed out")) << r.error().joined();
        }
        EXPECT_GE(took, 250ms);
        EXPECT_LT(took, 5s);
        silent.close();
    });
}

}  // namespace
}  // namespace corvane::net
