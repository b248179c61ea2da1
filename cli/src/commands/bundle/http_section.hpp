#pragma once
// One HTTP snapshot of the support bundle: a GET through the call client,
// its body kept up to 2 MiB (then the truncation mark), or the reason the
// section is degraded. At most 2 MiB + 1 byte of any answer is read; the
// connection is dropped after that, so a huge or endless answer costs no
// more memory.
#include <boost/asio/awaitable.hpp>
#include <string>
#include <variant>

#include "net/http_client.hpp"

namespace corvane::cli::bundle {

inline constexpr size_t kMaxSectionBody = 2 * 1024 * 1024;
inline constexpr std::string_view kTruncationMark = "\n...[truncated by support-bundle]\n";

struct SectionBody {
    std::string bytes;
};
struct SectionFailure {
    std::string reason;  // "unreachable: ...", "body read failed: ...", "HTTP 404 Not Found — ..."
};

// The request goes out with the client's default headers and time-outs; a
// redirect is not followed (it is a non-success answer like any other).
boost::asio::awaitable<std::variant<SectionBody, SectionFailure>> collect_http_section(
    net::HttpClient& client, std::string url);

// The reason for a non-success answer: "HTTP {code} {phrase} — {first 200 bytes of the body}".
std::string http_failure_reason(uint16_t status, std::string_view body);

}  // namespace corvane::cli::bundle
