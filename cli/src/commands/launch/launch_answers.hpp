#pragma once
// Sending a state-changing launch request and reading its answer: the busy
// retry on 429, an error answer's `error` text in the failure, the success
// answer decoded into its record.
#include <boost/asio/awaitable.hpp>
#include <string>
#include <string_view>

#include "admin_api/answer_reader.hpp"
#include "admin_api/request.hpp"
#include "net/http_client.hpp"
#include "util/error.hpp"

namespace corvane::cli {

// "{what} ({status}): {reason}" with the error answer's `error`, or "Unknown error".
Error launch_failure(std::string_view what, const net::Response& answer);

template <class R>
boost::asio::awaitable<Result<R>> send_launch_change(net::HttpClient& client,
                                                     std::string_view admin_url,
                                                     const AdminRequest& request,
                                                     std::string_view what) {
    auto answer = co_await send_with_busy_retry(client, admin_url, request, BusyRule::standard);
    if (!answer) co_return std::move(answer).error();
    if (!is_success(*answer)) co_return launch_failure(what, *answer);
    co_return admin::decode_answer<R>(*answer);
}

// The end of a sub-command whose answer said `success: false`: the answer was
// printed already, and the command still fails (exit status 1).
Result<void> refused_unless(bool success, std::string_view what);

}  // namespace corvane::cli
