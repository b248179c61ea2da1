#pragma once
// Test peers on 127.0.0.1, each on its own thread and io_context: a scripted
// HTTP/1.1 server (optionally TLS, optionally demanding a client certificate)
// and a CONNECT proxy. Test code only.
#include <atomic>
#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace corvane::net::testing {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

struct SeenRequest {
    std::string method;
    std::string target;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    int connection = 0;  // which accepted connection carried it (1, 2, ...)

    std::optional<std::string> header(std::string_view name) const {
        for (const auto& [n, v] : headers)
            if (beast::iequals(n, name)) return v;
        return std::nullopt;
    }
};

// What the server does with one request.
struct Reply {
    std::vector<std::string> pieces;   // raw bytes, written one after the other
    std::chrono::milliseconds gap{0};  // pause before each piece after the first
    enum class Then { KeepOpen, Close, Stall } then = Then::KeepOpen;

    static Reply text(int status, std::string body, std::string extra_headers = {}) {
        Reply r;
        r.pieces.push_back("HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: " +
                           std::to_string(body.size()) + "\r\n" + extra_headers + "\r\n" + body);
        return r;
    }
    static Reply raw(std::string bytes, Then then = Then::KeepOpen) {
        Reply r;
        r.pieces.push_back(std::move(bytes));
        r.then = then;
        return r;
    }
    static Reply stall() {
        Reply r;
        r.then = Then::Stall;
        return r;
    }
};

struct TlsServerFiles {
    std::string cert, key;
    std::string client_ca;  // non-empty: a client certificate signed by it is required
};

class LoopbackServer {
  public:
    using Handler = std::function<Reply(const SeenRequest&)>;

    explicit LoopbackServer(Handler handler, std::optional<TlsServerFiles> tls = std::nullopt)
        : handler_(std::move(handler)),
          acceptor_(ctx_, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)) {
        if (tls) {
            tls_.emplace(asio::ssl::context::tls_server);
            tls_->use_certificate_chain_file(tls->cert);
            tls_->use_private_key_file(tls->key, asio::ssl::context::pem);
            SSL_CTX_set_alpn_select_cb(tls_->native_handle(), &LoopbackServer::select_alpn, this);
            if (!tls->client_ca.empty()) {
                tls_->load_verify_file(tls->client_ca);
                tls_->set_verify_mode(asio::ssl::verify_peer |
                                      asio::ssl::verify_fail_if_no_peer_cert);
            }
        }
        asio::co_spawn(ctx_, accept_loop(), asio::detached);
        thread_ = std::thread([this] { ctx_.run(); });
    }
    ~LoopbackServer() {
        asio::post(ctx_, [this] { ctx_.stop(); });
        thread_.join();
    }

    uint16_t port() const { return acceptor_.local_endpoint().port(); }
    std::string url(std::string_view path = "/") const {
        return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port()) +
               std::string(path);
    }
    std::vector<SeenRequest> requests() {
        std::lock_guard lock(mutex_);
        return seen_;
    }
    int connections() const { return accepted_.load(); }
    // The ALPN protocols the last TLS client offered, in wire format.
    std::string alpn_offered() {
        std::lock_guard lock(mutex_);
        return alpn_offered_;
    }

  private:
    static int select_alpn(SSL*, const unsigned char** out, unsigned char* outlen,
                           const unsigned char* in, unsigned int inlen, void* arg) {
        auto* self = static_cast<LoopbackServer*>(arg);
        {
            std::lock_guard lock(self->mutex_);
            self->alpn_offered_.assign(reinterpret_cast<const char*>(in), inlen);
        }
        static const unsigned char ours[] = "\x08http/1.1";
        if (SSL_select_next_proto(const_cast<unsigned char**>(out), outlen, ours, sizeof ours - 1,
                                  in, inlen) != OPENSSL_NPN_NEGOTIATED)
            return SSL_TLSEXT_ERR_NOACK;
        return SSL_TLSEXT_ERR_OK;
    }

    asio::awaitable<void> accept_loop() {
        for (;;) {
            tcp::socket socket = co_await acceptor_.async_accept(asio::use_awaitable);
            int id = ++accepted_;
            if (tls_)
                asio::co_spawn(ctx_, serve_tls(std::move(socket), id), asio::detached);
            else
                asio::co_spawn(ctx_, serve(std::move(socket), id), asio::detached);
        }
    }

    asio::awaitable<void> serve_tls(tcp::socket socket, int id) {
        auto stream = std::make_shared<asio::ssl::stream<tcp::socket>>(std::move(socket), *tls_);
        boost::system::error_code ec;
        co_await stream->async_handshake(asio::ssl::stream_base::server,
                                         asio::redirect_error(asio::use_awaitable, ec));
        if (ec) co_return;
        co_await serve_stream(*stream, id);
    }
    asio::awaitable<void> serve(tcp::socket socket, int id) { co_await serve_stream(socket, id); }

    template <class Stream>
    asio::awaitable<void> serve_stream(Stream& stream, int id) {
        beast::flat_buffer buffer;
        for (;;) {
            http::request<http::string_body> req;
            boost::system::error_code ec;
            co_await http::async_read(stream, buffer, req,
                                      asio::redirect_error(asio::use_awaitable, ec));
            if (ec) co_return;
            SeenRequest seen{
                std::string(req.method_string()), std::string(req.target()), {}, req.body(), id};
            for (const auto& f : req)
                seen.headers.emplace_back(std::string(f.name_string()), std::string(f.value()));
            {
                std::lock_guard lock(mutex_);
                seen_.push_back(seen);
            }
            Reply reply = handler_(seen);
            for (size_t i = 0; i < reply.pieces.size(); ++i) {
                if (i > 0 && reply.gap.count() > 0) {
                    asio::steady_timer t(ctx_, reply.gap);
                    co_await t.async_wait(asio::use_awaitable);
                }
                co_await asio::async_write(stream, asio::buffer(reply.pieces[i]),
                                           asio::redirect_error(asio::use_awaitable, ec));
                if (ec) co_return;
            }
            if (reply.then == Reply::Then::Close) co_return;
            if (reply.then == Reply::Then::Stall) {
                asio::steady_timer t(ctx_, std::chrono::hours(1));
                co_await t.async_wait(asio::redirect_error(asio::use_awaitable, ec));
                co_return;
            }
        }
    }

    Handler handler_;
    asio::io_context ctx_;
    std::optional<asio::ssl::context> tls_;
    tcp::acceptor acceptor_;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<SeenRequest> seen_;
    std::string alpn_offered_;
    std::atomic<int> accepted_{0};
};

// A forward proxy: CONNECT host:port opens a tunnel to 127.0.0.1:port (any
// host name is taken as loopback); a request in absolute form is answered by
// the proxy itself with 200 and the target it saw as body.
class TunnelProxy {
  public:
    TunnelProxy() : acceptor_(ctx_, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)) {
        asio::co_spawn(ctx_, accept_loop(), asio::detached);
        thread_ = std::thread([this] { ctx_.run(); });
    }
    ~TunnelProxy() {
        asio::post(ctx_, [this] { ctx_.stop(); });
        thread_.join();
    }
    uint16_t port() const { return acceptor_.local_endpoint().port(); }
    std::vector<std::string> heads() {
        std::lock_guard lock(mutex_);
        return heads_;
    }

  private:
    asio::awaitable<void> accept_loop() {
        for (;;) {
            tcp::socket socket = co_await acceptor_.async_accept(asio::use_awaitable);
            asio::co_spawn(ctx_, handle(std::make_shared<tcp::socket>(std::move(socket))),
                           asio::detached);
        }
    }
    static asio::awaitable<void> pipe(std::shared_ptr<tcp::socket> from,
                                      std::shared_ptr<tcp::socket> to) {
        char data[8192];
        boost::system::error_code ec;
        for (;;) {
            size_t n = co_await from->async_read_some(
                asio::buffer(data), asio::redirect_error(asio::use_awaitable, ec));
            if (ec) break;
            co_await asio::async_write(*to, asio::buffer(data, n),
                                       asio::redirect_error(asio::use_awaitable, ec));
            if (ec) break;
        }
        to->shutdown(tcp::socket::shutdown_send, ec);
    }
    asio::awaitable<void> handle(std::shared_ptr<tcp::socket> client) {
        boost::system::error_code ec;
        std::string head;
        size_t n = co_await asio::async_read_until(*client, asio::dynamic_buffer(head), "\r\n\r\n",
                                                   asio::redirect_error(asio::use_awaitable, ec));
        if (ec) co_return;
        std::string line = head.substr(0, head.find("\r\n"));
        {
            std::lock_guard lock(mutex_);
            heads_.push_back(head.substr(0, n));
        }
        if (line.rfind("CONNECT ", 0) != 0) {
            std::string target = line.substr(line.find(' ') + 1);
            target = target.substr(0, target.find(' '));
            std::string answer =
                "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(target.size()) +
                "\r\nConnection: close\r\n\r\n" + target;
            co_await asio::async_write(*client, asio::buffer(answer),
                                       asio::redirect_error(asio::use_awaitable, ec));
            co_return;
        }
        std::string authority = line.substr(8, line.find(' ', 8) - 8);
        uint16_t port =
            static_cast<uint16_t>(std::stoi(authority.substr(authority.rfind(':') + 1)));
        auto upstream = std::make_shared<tcp::socket>(ctx_);
        co_await upstream->async_connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port),
                                         asio::redirect_error(asio::use_awaitable, ec));
        if (ec) {
            std::string answer = "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n";
            co_await asio::async_write(*client, asio::buffer(answer),
                                       asio::redirect_error(asio::use_awaitable, ec));
            co_return;
        }
        std::string ok = "HTTP/1.1 200 Connection established\r\n\r\n";
        co_await asio::async_write(*client, asio::buffer(ok),
                                   asio::redirect_error(asio::use_awaitable, ec));
        asio::co_spawn(ctx_, pipe(client, upstream), asio::detached);
        co_await pipe(upstream, client);
    }

    asio::io_context ctx_;
    tcp::acceptor acceptor_;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<std::string> heads_;
};

// Runs a coroutine on a fresh single-threaded io_context and returns its result.
template <class F>
auto run_on_io(F&& make) {
    asio::io_context ctx;
    using T = typename decltype(make(ctx.get_executor()))::value_type;
    if constexpr (std::is_void_v<T>) {
        auto future = asio::co_spawn(ctx, make(ctx.get_executor()), asio::use_future);
        ctx.run();
        future.get();
    } else {
        std::optional<T> result;
        auto wrapper = [&]() -> asio::awaitable<void> {
            result.emplace(co_await make(ctx.get_executor()));
        };
        auto future = asio::co_spawn(ctx, wrapper(), asio::use_future);
        ctx.run();
        future.get();
        return std::move(*result);
    }
}

}  // namespace corvane::net::testing
