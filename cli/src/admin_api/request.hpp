#pragma once
// Requests to the proxy's admin API, shared by every command that talks to it
// (admin sub-commands, stat, top, inspect, launch, support bundle).
//
//   AdminRequest req{"POST", "/admin/purge/url"};
//   req.json_body = config::write_json(body, config::JsonStyle::Compact);  //
//   config/engine/writers.hpp auto answer = co_await send_with_busy_retry(client, admin_url, req);
//   // state-changing
//   // or: co_await send_admin(client, admin_url, req);                   // reading, sent once
//   if (!answer) co_return std::move(answer).error();   // "Failed to connect to admin server"
//   if (!is_success(*answer)) co_return status_failure("Purge failed", *answer);
//   auto record = decode_answer<PurgeResponse>(*answer);  // answer_reader.hpp
//
// The admin URL never ends in "/"; paths begin with "/admin/". Query values are
// form-encoded; a JSON body is sent with `content-type: application/json`.
#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "net/http_client.hpp"
#include "util/error.hpp"

namespace corvane::cli {

struct QueryParam {
    std::string name;
    std::string value;  // as typed; encoded when the URL is built
};

struct AdminRequest {
    std::string method = "GET";
    std::string path;  // "/admin/..."
    std::vector<QueryParam> query = {};
    std::optional<net::RequestBody> json_body = {};  // compact JSON text, shared by every attempt
};

// An admin API answer: its head, and its body as far as it was received.
struct AdminResponse : net::Response {
    // Why the body of a success answer could not be received whole (the
    // client's error); decoding the answer then fails with it. The body of any
    // other answer that cannot be received counts as empty.
    std::optional<Error> body_error;
};

// Which answers are "busy" and asked again.
enum class BusyRule {
    standard,  // 429
    reload,    // 429, and 503 carrying a whole-seconds Retry-After
};

inline constexpr int kMaxBusyAttempts = 5;
inline constexpr std::chrono::seconds kMaxBusyWait{5};

// application/x-www-form-urlencoded value: letters, digits and "*-._" kept,
// space as "+", every other byte as "%XX" (upper-case hex).
std::string form_encode(std::string_view value);

std::string admin_request_url(std::string_view admin_url, const AdminRequest& req);
net::Request build_admin_request(std::string_view admin_url, const AdminRequest& req);

// Sends once. A failure before the answer's head becomes "Failed to connect
// to admin server" with the client's error below it.
boost::asio::awaitable<Result<AdminResponse>> send_admin(net::HttpClient& client,
                                                         std::string_view admin_url,
                                                         const AdminRequest& req);

// Sends, and asks again while the answer is busy: at most five requests, each
// pause (from retry_delay_from_response, or the 503's Retry-After under the
// reload rule) capped at five seconds and announced on standard error.
// Returns the first answer not asked again, or the transport failure.
boost::asio::awaitable<Result<AdminResponse>> send_with_busy_retry(
    net::HttpClient& client, std::string_view admin_url, const AdminRequest& req,
    BusyRule rule = BusyRule::standard);

bool is_success(const net::Response& r);

// "404 Not Found"; a code without a standard phrase: "599 <unknown status code>".
std::string status_text(uint16_t status);

// The answer's body for a terminal: invalid UTF-8 as U+FFFD, control and
// bidirectional characters escaped.
std::string body_text(const net::Response& r);

// "{what}: {status} - {body}", the failure of a sub-command whose answer was
// not a success. No cause below it.
Error status_failure(std::string_view what, const net::Response& r);

// Why a request got no answer, in a few words, for places with little room
// (the dashboard's status line): the innermost cause of the client's error,
// its first clause only, starting in lower case ("connection refused", "no
// answer within 30 s").
std::string short_cause(const Error& transport_failure);

}  // namespace corvane::cli
