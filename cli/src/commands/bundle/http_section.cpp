#include "commands/bundle/http_section.hpp"

#include "util/http_status.hpp"
#include "util/utf8.hpp"

namespace corvane::cli::bundle {

std::string http_failure_reason(uint16_t status, std::string_view body) {
    constexpr size_t kExcerpt = 200;
    const std::string phrase(standard_reason_phrase(status).value_or("<unknown status code>"));
    return "HTTP " + std::to_string(status) + " " + phrase + " — " +
           utf8::lossy(body.substr(0, kExcerpt));
}

boost::asio::awaitable<std::variant<SectionBody, SectionFailure>> collect_http_section(
    net::HttpClient& client, std::string url) {
    net::Request request;
    request.url = std::move(url);
    auto stream = co_await client.open(std::move(request));
    if (!stream) co_return SectionFailure{"unreachable: " + stream.error().joined()};
    std::string body;
    std::string chunk;
    while (body.size() <= kMaxSectionBody) {
        auto more = co_await stream->next_chunk(chunk);
        if (!more) co_return SectionFailure{"body read failed: " + more.error().joined()};
        if (!*more) break;
        body += chunk;
    }
    const uint16_t status = stream->status();
    if (status < 200 || status > 299) co_return SectionFailure{http_failure_reason(status, body)};
    if (body.size() > kMaxSectionBody) {
        body.resize(kMaxSectionBody);
        body += kTruncationMark;
    }
    co_return SectionBody{std::move(body)};
}

}  // namespace corvane::cli::bundle
