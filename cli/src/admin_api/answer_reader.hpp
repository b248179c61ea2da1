#pragma once
// Reading admin API answers into their records. Each answer record is a
// configuration-engine record (config/engine/record.hpp) declared once with
// `answer_record`:
//
//   const config::Record<PurgeResponse>& PurgeResponse::record() {
//       static const config::Record<PurgeResponse> r =
//       answer_record<PurgeResponse>("PurgeResponse")
//           .field("purged", &PurgeResponse::purged, codecs::usize).required()
//           .field("warning", &PurgeResponse::warning).defaulted();
//       return r;
//   }
//
// Object or array form; keys the program does not know are skipped; repeated,
// missing and mistyped keys are refused with the reader's text and position
// ("missing field `purged` at line 1 column 2"). A field the array form may
// leave out is `.defaulted()`; `.alias("key")` reads a second key into it.
// `answer_json` writes a record for the `--format json` outputs.
#include <optional>
#include <string>
#include <string_view>

#include "admin_api/request.hpp"
#include "config/engine/record.hpp"
#include "net/http_client.hpp"
#include "util/error.hpp"

namespace corvane::cli {

namespace codecs = config::codecs;

// The declaration of an answer record named `name` ("struct {name}" in
// messages): unknown keys are skipped.
template <class R>
config::Record<R> answer_record(std::string name) {
    config::Record<R> record(std::move(name));
    record.ignore_unknown_keys();
    return record;
}

// Pretty JSON of every field in declaration order, absent ones as null (no
// final line break).
template <class R>
std::string answer_json(const R& record) {
    auto text = config::to_json(record);
    return text ? std::move(*text) : std::string();
}

}  // namespace corvane::cli

namespace corvane::cli::admin {

using cli::answer_json;
using cli::answer_record;

// A JSON answer body read as the record R; a failure carries the reader's
// text. The body is read while it is parsed: a large answer costs little
// beside its record, and a faulty key fails where it stands.
template <class R>
Result<R> read_answer(std::string_view body) {
    auto record = config::read_json_streamed<R>(body);
    if (!record) return record.error().to_error();
    return std::move(*record);
}

// A success answer's record; a body that does not decode fails with `context`
// ("Failed to parse response"), then "error decoding response body", then the
// reader's text.
template <class R>
Result<R> decode_answer(const net::Response& answer,
                        std::string_view context = "Failed to parse response") {
    auto record = read_answer<R>(answer.body);
    if (!record) {
        return std::move(record)
            .error()
            .context("error decoding response body")
            .context(std::string(context));
    }
    return record;
}

// The same for an answer of send_admin; a body that was not received whole
// fails with `context` above the client's error.
template <class R>
Result<R> decode_answer(const AdminResponse& answer,
                        std::string_view context = "Failed to parse response") {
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
    Result<AdminResponse> answer = Error("no request sent");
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
