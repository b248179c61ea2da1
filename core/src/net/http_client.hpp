#pragma once
// The program's HTTP client: TCP or TLS (SNI, host verification, ALPN) with a
// connect timeout, HTTP/1.1 through Beast with keep-alive reuse per
// (scheme, host, port), an optional total timeout, default headers, optional
// proxies from the environment, redirects followed by `send` when asked, and
// fixed addresses for a host name. Every operation is an Asio coroutine and is safe to cancel
// (a timeout, Ctrl+C): a cancelled request drops its connection.
//
// This header is the contract the commands code against; it keeps Asio's
// heavy headers out (only the awaitable type and the executor appear here).
#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/error.hpp"

namespace corvane::net {

struct Header {
    std::string name;
    std::string value;
};
using Headers = std::vector<Header>;

// The first header named `name` (ASCII case-insensitive), or nullptr.
const std::string* find_header(const Headers& headers, std::string_view name);

struct TlsSettings {
    // PEM certificates to trust instead of the system roots (empty: system roots).
    std::vector<std::string> trusted_roots_pem;
    // Client identity presented when the server asks: certificate chain and key (PEM).
    std::optional<std::string> identity_pem;
    // No verification of the server's chain or name.
    bool insecure = false;
};

struct ClientOptions {
    std::chrono::milliseconds connect_timeout{5000};
    // A whole request, until its response has been read completely; none when unset.
    std::optional<std::chrono::milliseconds> total_timeout;
    // The cause given when the total timeout ends a request before its
    // response's head has arrived.
    std::string no_answer_text = "operation timed out";
    Headers default_headers;  // sent unless the request sets the same name
    std::string user_agent;   // none when empty
    // Redirects (301, 302, 303, 307, 308 with a Location) that `send` follows;
    // none when 0. 301 to 303 turn a request other than GET or HEAD into a GET
    // without body. Once a redirect leaves the origin (scheme, host, port) of
    // the first URL, no Authorization header is sent, the default one included.
    int max_redirects = 0;
    // Proxies from ALL_PROXY/HTTP_PROXY/HTTPS_PROXY/NO_PROXY (upper-case name
    // first; none when REQUEST_METHOD is set). HTTPS goes through CONNECT.
    bool proxies_from_environment = false;
    TlsSettings tls;
    // Fixed addresses for a host name: when set and it returns a list for a
    // host (ASCII lower case), those addresses are connected to, in order,
    // instead of resolving the name. Each entry is a socket address
    // ("203.0.113.7:443", "[2001:db8::1]:80") or a bare IP address, which then
    // takes the URL's port. Not used when a proxy carries the request.
    std::function<std::optional<std::vector<std::string>>(std::string_view host)> pinned_addresses;
};

// A request body. Copies of a request (each attempt and redirect of it, each
// retry of a caller) share its text instead of copying it, so a large body
// (a launch list of millions of URLs) is held once.
class RequestBody {
  public:
    RequestBody() = default;
    RequestBody(std::string text) : text_(std::make_shared<const std::string>(std::move(text))) {}
    RequestBody(const char* text) : RequestBody(std::string(text)) {}

    std::string_view view() const { return text_ ? std::string_view(*text_) : std::string_view(); }
    size_t size() const { return view().size(); }
    bool empty() const { return view().empty(); }
    void clear() { text_.reset(); }
    friend bool operator==(const RequestBody& a, std::string_view b) { return a.view() == b; }

  private:
    std::shared_ptr<const std::string> text_;
};

struct Request {
    std::string method = "GET";
    std::string url;  // absolute http:// or https:// URL
    Headers headers;
    RequestBody body;  // empty: no body
};

struct Response {
    uint16_t status = 0;
    std::string reason;
    Headers headers;
    std::string body;
    // The socket address actually connected to ("127.0.0.1:8080",
    // "[::1]:8080"): the proxy's when a proxy carries the request.
    std::string peer_address;
};

// A response whose body is read as it arrives (event streams).
class ResponseStream {
  public:
    class Impl;
    explicit ResponseStream(std::unique_ptr<Impl> impl);
    ResponseStream(ResponseStream&&) noexcept;
    ResponseStream& operator=(ResponseStream&&) noexcept;
    ~ResponseStream();

    uint16_t status() const;
    const std::string& reason() const;
    const Headers& headers() const;
    const std::string& peer_address() const;

    // The next piece of the body as it arrives; nullopt at the end of the body.
    boost::asio::awaitable<Result<std::optional<std::string>>> next_chunk();
    // The same into `into`, its content replaced and its storage reused
    // (a buffer handed back each time is not filled again before the read);
    // false, with `into` empty, at the end of the body.
    boost::asio::awaitable<Result<bool>> next_chunk(std::string& into);
    // Reads the rest of the body (for error responses), at most `limit` bytes.
    boost::asio::awaitable<Result<std::string>> read_rest(size_t limit);
    // Reads the rest of the body whole; a body longer than `max_body` bytes
    // fails ("error reading response body").
    boost::asio::awaitable<Result<std::string>> read_all(size_t max_body);

  private:
    // The next piece into `into`, replacing its content or appended to it.
    boost::asio::awaitable<Result<bool>> take_chunk(std::string& into, bool append);

    std::unique_ptr<Impl> impl_;
};

class HttpClient {
  public:
    class Impl;
    static constexpr size_t kMaxBody = 64 * 1024 * 1024;
    // Builds a client; fails when the TLS settings cannot be applied.
    static Result<std::shared_ptr<HttpClient>> build(boost::asio::any_io_executor executor,
                                                     ClientOptions options);
    explicit HttpClient(std::unique_ptr<Impl> impl);
    ~HttpClient();

    // Sends the request and reads the whole response (bounded by `max_body`).
    // Transport failures (connect, TLS, timeout, broken connection) come back as
    // an Error whose chain holds the transport's own texts; callers add their
    // context ("Failed to connect to admin server").
    boost::asio::awaitable<Result<Response>> send(Request request, size_t max_body = kMaxBody);

    // The first half of `send`: sends the request, follows redirects as `send`
    // does, and returns once the final response's head has arrived. A caller
    // that tells a failed request from a response whose body broke off reads
    // the body itself (`read_all`), within the same total timeout.
    boost::asio::awaitable<Result<ResponseStream>> open_following(Request request);

    // Sends the request and returns once the response's head has arrived.
    boost::asio::awaitable<Result<ResponseStream>> open(Request request);

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace corvane::net
