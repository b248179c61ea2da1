#include "launch/document_fetch.hpp"

#include <boost/asio/this_coro.hpp>
#include <charconv>
#include <cstdint>

#include "launch/gzip_body.hpp"
#include "launch/limits.hpp"
#include "launch/sitemap_url.hpp"
#include "net/http_client.hpp"
#include "util/ascii_case.hpp"
#include "util/ascii_scan.hpp"
#include "util/http_status.hpp"
#include "util/ip_addr.hpp"
#include "util/utf8.hpp"
#include "util/version.hpp"

namespace corvane::launch {

namespace asio = boost::asio;

namespace {
bool usable_location(std::string_view value) {
    for (unsigned char c : value)
        if (!(c == '\t' || (c >= 0x20 && c <= 0x7E))) return false;
    return true;
}

std::string status_text(uint16_t status) {
    return std::to_string(status) + " " +
           std::string(standard_reason_phrase(status).value_or("<unknown status code>"));
}

Error cap_failure(size_t max_bytes) {
    return Error("sitemap body exceeds " + std::to_string(max_bytes) + "-byte cap");
}

std::optional<uint64_t> content_length(const net::Headers& headers) {
    const std::string* value = net::find_header(headers, "content-length");
    if (!value || value->empty()) return std::nullopt;
    uint64_t n = 0;
    const auto [end, ec] = std::from_chars(value->data(), value->data() + value->size(), n);
    if (ec != std::errc() || end != value->data() + value->size()) return std::nullopt;
    return n;
}

// The HTTP client of one hop: the warmer's user agent, the total timeout, no
// automatic redirects, proxies from the environment, and for a guarded host
// the approved addresses in place of the client's own name resolution.
Result<std::shared_ptr<net::HttpClient>> build_client(
    asio::any_io_executor executor, const SitemapUrl& url,
    const std::optional<std::vector<IpAddr>>& pinned) {
    net::ClientOptions options;
    options.total_timeout = std::chrono::duration_cast<std::chrono::milliseconds>(kFetchTimeout);
    options.user_agent = std::string("corvane/") + std::string(kVersion) + " (warmer)";
    options.proxies_from_environment = true;
    if (pinned) {
        // Each approved address with the URL's port, or the scheme's default.
        const uint16_t port = url.port.value_or(url.scheme == "https" ? 443 : 80);
        std::vector<std::string> addresses;
        for (const auto& ip : *pinned) addresses.push_back(SocketAddr{ip, port}.text());
        const std::string host = std::string(unbracketed_host(url.host));
        options.pinned_addresses =
            [host, addresses](std::string_view asked) -> std::optional<std::vector<std::string>> {
            if (ascii::lowered(unbracketed_host(asked)) == host) return addresses;
            return std::nullopt;
        };
    }
    auto client = net::HttpClient::build(std::move(executor), std::move(options));
    if (!client) {
        const std::string why = client.error().joined();
        return fail(pinned ? "could not build a pinned client for " + url.host + ": " + why
                           : "could not build client: " + why);
    }
    return std::move(*client);
}

asio::awaitable<Result<std::string>> read_body(net::ResponseStream& stream, size_t max_bytes) {
    if (auto length = content_length(stream.headers()); length && *length > max_bytes)
        co_return cap_failure(max_bytes);
    std::string body;
    while (true) {
        auto chunk = co_await stream.next_chunk();
        if (!chunk) co_return fail("sitemap body read failed: " + chunk.error().joined());
        if (!*chunk) break;
        if (body.size() + (*chunk)->size() > max_bytes) co_return cap_failure(max_bytes);
        body += **chunk;
    }
    co_return body;
}
}  // namespace

std::optional<std::string> utf8_error_text(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        // Plain ASCII, nearly all of a sitemap, passed eight bytes at a time.
        i = ascii::ascii_end(text, i);
        if (i == text.size()) break;
        char32_t cp;
        const size_t n = utf8::decode(text, i, cp);
        if (n != 0) {
            i += n;
            continue;
        }
        // How many bytes form the longest valid-looking start of a sequence.
        const auto b0 = static_cast<unsigned char>(text[i]);
        const size_t want = b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : b0 >= 0xC0 ? 2 : 1;
        size_t good = 1;
        while (good < want && i + good < text.size() &&
               (static_cast<unsigned char>(text[i + good]) & 0xC0) == 0x80)
            ++good;
        if (want > 1 && good < want && i + good == text.size())
            return "incomplete utf-8 byte sequence from index " + std::to_string(i);
        return "invalid utf-8 sequence of " + std::to_string(good == want ? 1 : good) +
               " bytes from index " + std::to_string(i);
    }
    return std::nullopt;
}

asio::awaitable<Result<std::string>> fetch_sitemap_document(std::string url, FetchGuard guard,
                                                            size_t max_bytes,
                                                            AddressPolicy policy) {
    const auto executor = co_await asio::this_coro::executor;
    std::string current = std::move(url);
    for (int hop = 0;; ++hop) {
        auto parsed = parse_sitemap_url(current);
        if (!parsed) co_return fail("invalid URL: " + parsed.error().joined());
        const SitemapUrl& target = *parsed;
        if (target.scheme != "http" && target.scheme != "https")
            co_return fail("sitemap URL scheme '" + target.scheme +
                           "' not allowed; only http/https");
        if (target.host.empty()) co_return fail("sitemap URL has no host");

        const bool guarded =
            guard.block_reserved && !host_is_allowed(guard.allowed_hosts, target.host, target.port);
        std::optional<std::vector<IpAddr>> pinned;
        if (guarded) {
            auto addresses = co_await resolve_public_addresses(target.host, policy);
            if (!addresses) co_return std::move(addresses).error();
            pinned = std::move(*addresses);
        }

        auto client = build_client(executor, target, pinned);
        if (!client) co_return std::move(client).error();
        net::Request request;
        request.url = target.text;
        auto opened = co_await (*client)->open(std::move(request));
        if (!opened) co_return fail("sitemap fetch failed: " + opened.error().joined());
        net::ResponseStream& stream = *opened;
        if (guarded) {
            if (auto peer = check_peer(target.host, stream.peer_address(), policy); !peer)
                co_return std::move(peer).error();
        }

        const uint16_t status = stream.status();
        if (status >= 300 && status <= 399) {
            if (hop == kMaxRedirects)
                co_return fail("sitemap redirect chain exceeded " + std::to_string(kMaxRedirects) +
                               " hops");
            const std::string* location = net::find_header(stream.headers(), "location");
            if (!location || !usable_location(*location))
                co_return fail("sitemap redirect without a usable Location");
            auto next = resolve_sitemap_url(target, *location);
            if (!next)
                co_return fail("sitemap redirect Location is not a valid URL: " +
                               next.error().joined());
            current = next->text;
            continue;
        }
        if (status < 200 || status > 299) co_return fail("sitemap returned " + status_text(status));

        auto body = co_await read_body(stream, max_bytes);
        if (!body) co_return std::move(body).error();
        if (looks_like_gzip(*body)) {
            auto text = gunzip_capped(*body, max_bytes);
            std::string().swap(*body);
            if (!text) co_return std::move(text).error();
            *body = std::move(*text);
        }
        if (auto bad = utf8_error_text(*body)) co_return fail("sitemap not UTF-8: " + *bad);
        co_return std::move(*body);
    }
}

}  // namespace corvane::launch
