#include "net/http_client.hpp"

#include <boost/asio/this_coro.hpp>
#include <charconv>

#include "net/async_util.hpp"
#include "net/connect.hpp"
#include "net/h2_events.hpp"
#include "net/h2_exchange.hpp"
#include "net/http1.hpp"
#include "net/pool.hpp"
#include "net/proxy.hpp"
#include "net/tls_context.hpp"
#include "net/url.hpp"
#include "net/whatwg/url.hpp"
#include "util/ascii_case.hpp"
#include "util/secret_string.hpp"
#include "util/terminal_escape.hpp"
#include "util/url_redaction.hpp"

namespace corvane::net {
namespace {

// How long HTTP/2 connections may take at the end to write what they owe.
constexpr std::chrono::milliseconds kExitDrain{250};

bool idempotent(std::string_view method) {
    for (std::string_view m : {"GET", "HEAD", "OPTIONS", "TRACE", "PUT", "DELETE"})
        if (method == m) return true;
    return false;
}

bool is_cancellation(const std::exception_ptr& ep) {
    try {
        std::rethrow_exception(ep);
    } catch (const boost::system::system_error& e) {
        return e.code() == asio::error::operation_aborted;
    } catch (...) {
        return false;
    }
}

// The URL as errors show it: without user information or sensitive query
// values, and with control characters escaped, also when it does not parse.
std::string display_url(const std::string& url) {
    auto t = parse_target(url);
    return t ? escape_control_chars(redact_query_string(t->to_string())) : shown_url(url);
}

bool is_redirect(uint16_t status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool same_origin(const Target& a, const Target& b) {
    return a.scheme == b.scheme && a.host == b.host && a.port == b.port;
}

// The Location value resolved against the URL that answered with it.
Result<std::string> redirect_target(const std::string& base, std::string_view location) {
    auto from = whatwg::parse(base);
    if (!from) return fail(from.error().message());
    auto dest = whatwg::parse(location, &*from);
    if (!dest) return fail("invalid redirect location: " + dest.error().message());
    return dest->href(/*exclude_fragment=*/true);
}

}  // namespace

bool same_header_name(std::string_view x, std::string_view y) {
    return ascii::equal_ignoring_case(x, y);
}

const std::string* find_header(const Headers& headers, std::string_view name) {
    for (const auto& h : headers)
        if (same_header_name(h.name, name)) return &h.value;
    return nullptr;
}

class ResponseStream::Impl : public ReceivedResponse {
  public:
    explicit Impl(ReceivedResponse received) : ReceivedResponse(std::move(received)) {}
    Deadline deadline;
};

namespace {

ReceivedResponse http1_response(std::unique_ptr<Http1Exchange> exchange) {
    ReceivedResponse received;
    const auto& head = exchange->head();
    received.status = static_cast<uint16_t>(head.result_int());
    received.reason = std::string(head.reason());
    for (const auto& field : head)
        received.headers.push_back({std::string(field.name_string()), std::string(field.value())});
    received.peer = exchange->peer();
    received.body = std::move(exchange);
    return received;
}

}  // namespace

ResponseStream::ResponseStream(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
ResponseStream::ResponseStream(ResponseStream&&) noexcept = default;
ResponseStream& ResponseStream::operator=(ResponseStream&&) noexcept = default;
ResponseStream::~ResponseStream() = default;

uint16_t ResponseStream::status() const { return impl_->status; }
const std::string& ResponseStream::reason() const { return impl_->reason; }
const Headers& ResponseStream::headers() const { return impl_->headers; }
const std::string& ResponseStream::peer_address() const { return impl_->peer; }

asio::awaitable<Result<bool>> ResponseStream::next_chunk(std::string& into) {
    co_return co_await take_chunk(into, false);
}

asio::awaitable<Result<bool>> ResponseStream::take_chunk(std::string& into, bool append) {
    Impl& s = *impl_;
    const size_t kept = append ? into.size() : 0;
    if (!s.body) {
        into.resize(kept);
        co_return false;
    }
    // Chosen in two statements: g++ 12 miscompiles a conditional expression
    // whose two arms are coroutine calls inside a coroutine (it crashes).
    std::optional<asio::awaitable<bool>> piece;
    if (append)
        piece.emplace(s.body->append_chunk(into));
    else
        piece.emplace(s.body->read_chunk(into));
    auto more = co_await within(guarded(std::move(*piece)), s.deadline, "operation timed out");
    if (!more) {
        into.resize(kept);
        s.body.reset();  // a broken response: its connection is dropped
        co_return fail(std::move(more).error().context("error reading response body"));
    }
    if (!*more) s.body.reset();  // complete: the connection may serve another request
    co_return *more;
}

asio::awaitable<Result<std::optional<std::string>>> ResponseStream::next_chunk() {
    std::string chunk;
    auto more = co_await next_chunk(chunk);
    if (!more) co_return fail(std::move(more).error());
    if (!*more) co_return std::optional<std::string>{};
    co_return std::optional<std::string>(std::move(chunk));
}

asio::awaitable<Result<std::string>> ResponseStream::read_rest(size_t limit) {
    std::string out;
    while (out.size() < limit) {
        auto chunk = co_await next_chunk();
        if (!chunk) co_return fail(std::move(chunk).error());
        if (!*chunk) break;
        out += **chunk;
    }
    if (out.size() > limit) out.resize(limit);
    co_return out;
}

asio::awaitable<Result<std::string>> ResponseStream::read_all(size_t max_body) {
    std::string body;
    // A body of announced length is gathered in one allocation (never more
    // than the bound, whatever the server claims); each piece is appended
    // from where the protocol holds it.
    if (const std::string* length = find_header(impl_->headers, "content-length")) {
        uint64_t announced = 0;
        const auto [end, ec] =
            std::from_chars(length->data(), length->data() + length->size(), announced);
        if (ec == std::errc() && end == length->data() + length->size())
            body.reserve(std::min<uint64_t>(announced, max_body));
    }
    for (;;) {
        auto more = co_await take_chunk(body, true);
        if (!more) co_return fail(std::move(more).error());
        if (body.size() > max_body)
            co_return fail(
                Error("error reading response body")
                    .caused_by("the body is larger than " + std::to_string(max_body) + " bytes"));
        if (!*more) break;
    }
    co_return body;
}

class HttpClient::Impl {
  public:
    Impl(asio::any_io_executor ex, ClientOptions opts, std::shared_ptr<TlsContext> tls)
        : executor(std::move(ex)), options(std::move(opts)) {
        connect.tls = std::move(tls);
        connect.pinned = options.pinned_addresses;
        if (options.proxies_from_environment) proxy_env = ProxyEnvironment::from_process();
    }
    // Default headers may hold the admin token; the identity holds a private key.
    ~Impl() {
        // Each HTTP/2 connection writes what it owes (a GOAWAY once its
        // handle is gone, resets of abandoned streams) within one short drain.
        h2_pool.clear();
        const auto drain_end = Clock::now() + kExitDrain;
        for (auto& weak : h2_live)
            if (auto c = weak.lock()) c->drain_until(drain_end);
        for (auto& h : options.default_headers) wipe(h.value);
        if (options.tls.identity_pem) wipe(*options.tls.identity_pem);
    }

    Deadline total_deadline() const {
        if (!options.total_timeout) return std::nullopt;
        return Clock::now() + *options.total_timeout;
    }

    asio::awaitable<Result<ResponseStream>> open(const Request& request, Deadline deadline,
                                                 bool default_authorization = true) {
        auto received = co_await within(guarded(start(request, deadline, default_authorization)),
                                        deadline, options.no_answer_text);
        if (!received)
            co_return fail(std::move(received).error().context("error sending request for url (" +
                                                               display_url(request.url) + ")"));
        auto impl = std::make_unique<ResponseStream::Impl>(std::move(*received));
        impl->deadline = deadline;
        co_return ResponseStream(std::move(impl));
    }

  private:
    // A new connection for the route; one that negotiated "h2" comes back as
    // a started HTTP/2 connection in the pool (its preface written within the
    // connect timeout), else as the connection itself.
    asio::awaitable<std::unique_ptr<Connection>> connect_within(const Route& route,
                                                                Deadline total) {
        Deadline deadline = earliest(Clock::now() + options.connect_timeout, total);
        auto conn =
            co_await within(guarded(establish(route, connect)), deadline, "connect timed out");
        const Target& dial = route.proxy ? *route.proxy : route.origin;
        const std::string context = "error connecting to " + dial.authority(true);
        if (!conn) throw_failure(std::move(conn).error().context(context));
        if ((*conn)->alpn != "h2") co_return std::move(*conn);
        auto opened = co_await within(guarded(H2Connection::open(std::move(*conn))), deadline,
                                      "connect timed out");
        if (!opened) throw_failure(std::move(opened).error().context(context));
        auto entry = std::make_shared<H2Entry>(opened->first, std::move(opened->second));
        entry->conn->start();
        h2_live.push_back(entry->conn);
        std::erase_if(h2_live, [](const auto& w) { return w.expired(); });
        h2_pool[route.pool_key()] = std::move(entry);
        co_return nullptr;
    }

    // The pooled HTTP/2 connection for `key`, unless it can take no more requests.
    std::shared_ptr<H2Entry> h2_entry(const std::string& key) {
        auto it = h2_pool.find(key);
        if (it == h2_pool.end()) return nullptr;
        if (!it->second->unusable()) return it->second;
        h2_pool.erase(it);
        return nullptr;
    }

    void evict(const std::string& key, const std::shared_ptr<H2Entry>& entry) {
        auto it = h2_pool.find(key);
        if (it != h2_pool.end() && it->second == entry) h2_pool.erase(it);
    }

    // Sends the request and reads the response's head, on a pooled connection
    // when one is idle. A pooled HTTP/1.1 connection that the server had
    // closed in the meantime fails before any response: an idempotent request is
    // then sent once more on a new connection. On TLS, ALPN offers "h2" then
    // "http/1.1": "h2" runs the HTTP/2 engine on one shared connection per
    // pool key, and a request the server cannot have processed there (the
    // connection was gone, its stream above a GOAWAY's last stream, or
    // REFUSED_STREAM) is sent once more on a fresh connection. Plain http://
    // is always HTTP/1.1.
    asio::awaitable<ReceivedResponse> start(const Request& request, Deadline total,
                                            bool default_authorization) {
        auto target = parse_target(request.url);
        if (!target) throw_failure(std::move(target).error());
        Route route{*target, std::nullopt};
        if (proxy_env) {
            auto proxy = select_proxy(*proxy_env, *target);
            if (!proxy) throw_failure(std::move(proxy).error());
            route.proxy = std::move(*proxy);
        }
        RequestHead head{request.method,
                         route.absolute_form() ? target->to_string() : target->path_and_query,
                         target->authority(), default_authorization};
        Headers extra;
        if (route.absolute_form())
            if (auto auth = proxy_authorization(*route.proxy))
                extra.push_back({"Proxy-Authorization", *auth});
        auto wire = build_http1_request(request, head, options, extra);
        if (!wire) throw_failure(std::move(wire).error());
        const std::string key = route.pool_key();
        Recycle recycle = [weak = std::weak_ptr<ConnectionPool>(pool),
                           key](std::unique_ptr<Connection> c) {
            if (auto p = weak.lock()) p->put(key, std::move(c));
        };
        bool h2_retried = false;
        for (;;) {
            if (auto entry = h2_entry(key)) {
                try {
                    co_return co_await h2_exchange(entry, *wire, *target);
                } catch (const H2Failure& f) {
                    evict(key, entry);
                    if (!f.retry || h2_retried) throw;
                    h2_retried = true;
                }
                continue;
            }
            auto conn = pool->take(key);
            bool reused = conn != nullptr;
            if (!conn) conn = co_await connect_within(route, total);
            if (!conn) continue;  // an HTTP/2 connection, now in the pool
            auto exchange = std::make_unique<Http1Exchange>(std::move(conn), recycle);
            std::exception_ptr ep;
            try {
                co_await exchange->exchange(*wire);
                co_return http1_response(std::move(exchange));
            } catch (...) {
                ep = std::current_exception();
            }
            if (reused && !exchange->answered() && idempotent(request.method) &&
                !is_cancellation(ep))
                continue;
            std::rethrow_exception(ep);
        }
    }

  public:
    asio::any_io_executor executor;
    ClientOptions options;
    ConnectSettings connect;
    std::optional<ProxyEnvironment> proxy_env;
    std::shared_ptr<ConnectionPool> pool = std::make_shared<ConnectionPool>();
    std::map<std::string, std::shared_ptr<H2Entry>, std::less<>> h2_pool;
    std::vector<std::weak_ptr<H2Connection>> h2_live;  // every HTTP/2 connection still running
};

Result<std::shared_ptr<HttpClient>> HttpClient::build(asio::any_io_executor executor,
                                                      ClientOptions options) {
    forward_engine_events();
    auto tls = make_tls_context(options.tls);
    if (!tls) return fail(std::move(tls).error());
    return std::make_shared<HttpClient>(
        std::make_unique<Impl>(std::move(executor), std::move(options), std::move(*tls)));
}

HttpClient::HttpClient(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
HttpClient::~HttpClient() = default;

asio::awaitable<Result<Response>> HttpClient::send(Request request, size_t max_body) {
    Result<ResponseStream> stream = co_await open_following(std::move(request));
    if (!stream) co_return fail(std::move(stream).error());
    Response response;
    response.status = stream->status();
    response.reason = stream->reason();
    response.headers = stream->headers();
    response.peer_address = stream->peer_address();
    auto body = co_await stream->read_all(max_body);
    if (!body) co_return fail(std::move(body).error());
    response.body = std::move(*body);
    co_return response;
}

asio::awaitable<Result<ResponseStream>> HttpClient::open_following(Request request) {
    const Deadline deadline = impl_->total_deadline();
    auto first = parse_target(request.url);
    bool same_origin_so_far = true;
    Result<ResponseStream> stream = co_await impl_->open(request, deadline);
    for (int hops = 0; stream && first && is_redirect(stream->status()); ++hops) {
        const std::string* location = find_header(stream->headers(), "location");
        if (!location || impl_->options.max_redirects == 0) break;
        if (hops == impl_->options.max_redirects)
            co_return fail(
                Error("error following redirect for url (" + display_url(request.url) + ")")
                    .caused_by("too many redirects"));
        auto next = redirect_target(request.url, *location);
        if (!next)
            co_return fail(std::move(next).error().context("error following redirect for url (" +
                                                           display_url(request.url) + ")"));
        const uint16_t status = stream->status();
        if (status <= 303 && request.method != "GET" && request.method != "HEAD") {
            request.method = "GET";
            request.body.clear();
            std::erase_if(request.headers,
                          [](const Header& h) { return same_header_name(h.name, "content-type"); });
        }
        auto target = parse_target(*next);
        if (!target || !same_origin(*target, *first)) same_origin_so_far = false;
        if (!same_origin_so_far)
            std::erase_if(request.headers, [](const Header& h) {
                return same_header_name(h.name, "authorization");
            });
        request.url = std::move(*next);
        stream = co_await impl_->open(request, deadline, same_origin_so_far);
    }
    co_return stream;
}

asio::awaitable<Result<ResponseStream>> HttpClient::open(Request request) {
    co_return co_await impl_->open(request, impl_->total_deadline());
}

}  // namespace corvane::net
