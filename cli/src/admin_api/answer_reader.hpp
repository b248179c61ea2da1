#pragma once
// Reading admin API answers into the records of records.hpp: object or array
// form, unknown keys skipped, repeated, missing and mistyped keys refused with
// the reader's text and position ("missing field `purged` at line 1 column 2").
#include <optional>
#include <string>
#include <string_view>

#include "admin_api/request.hpp"
#include "net/http_client.hpp"
#include "util/error.hpp"

namespace corvane::cli::admin {

// Defined for every record of records.hpp (and nothing else).
template <class R>
Result<R> read_answer(std::string_view body);

// A success answer's record; a body that does not decode fails with `context`
// ("Failed to parse response"), then "error decoding response body", then the
// reader's text.
template <class R>
Result<R> decode_answer(const net::Response& answer, std::string_view context = "Failed to parse response") {
    auto record = read_answer<R>(answer.body);
    if (!record) {
        return std::move(record).error().context("error decoding response body").context(std::string(context));
    }
    return record;
}

// The same for an answer of send_admin; a body that was not received whole
// fails with `context` above the client's error.
template <class R>
Result<R> decode_answer(const AdminAnswer& answer, std::string_view context = "Failed to parse response") {
    if (answer.body_error) return answer.body_error->context(std::string(context));
    return decode_answer<R>(static_cast<const net::Response&>(answer), context);
}

// One request whose success answer is read as R. `failure` names a status
// outside 200-299 ("Failed to get bans" -> "Failed to get bans: 404 Not Found - body").
// With a busy rule the request goes through send_with_busy_retry.
template <class R>
boost::asio::awaitable<Result<R>> fetch_answer(net::HttpClient& client, std::string_view admin_url,
                                               const AdminRequest& req, std::string_view failure,
                                               std::optional<BusyRule> busy = std::nullopt) {
    // (Two statements: g++ 12 miscompiles co_await inside a conditional expression.)
    Result<AdminAnswer> answer = Error("no request sent");
    if (busy) {
        answer = co_await send_with_busy_retry(client, admin_url, req, *busy);
    } else {
        answer = co_await send_admin(client, admin_url, req);
    }
    if (!answer) co_return std::move(answer).error();
    if (!is_success(*answer)) co_return status_failure(failure, *answer);
    co_return decode_answer<R>(*answer);
}

}  // namespace corvane::cli::admin
