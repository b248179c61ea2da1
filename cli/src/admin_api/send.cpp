// Sending admin requests: once, or with the busy retry of state-changing ones.
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <iostream>

#include "admin_api/request.hpp"
#include "admin_api/retry_delay.hpp"
#include "base/color.hpp"

namespace corvane::cli {

namespace asio = boost::asio;

asio::awaitable<Result<AdminResponse>> send_admin(net::HttpClient& client,
                                                  std::string_view admin_url,
                                                  const AdminRequest& req) {
    auto stream = co_await client.open_following(build_admin_request(admin_url, req));
    if (!stream) co_return std::move(stream).error().context("Failed to connect to admin server");
    AdminResponse answer;
    answer.status = stream->status();
    answer.reason = stream->reason();
    answer.headers = stream->headers();
    answer.peer_address = stream->peer_address();
    auto body = co_await stream->read_all(net::HttpClient::kMaxBody);
    if (body) {
        answer.body = std::move(*body);
    } else if (is_success(answer)) {
        answer.body_error = std::move(body).error();
    }
    co_return answer;
}

namespace {

struct BusyPause {
    std::chrono::nanoseconds wait;
    std::string_view cause;
};

std::optional<BusyPause> busy_pause(const net::Response& r, BusyRule rule) {
    constexpr std::chrono::nanoseconds cap = kMaxBusyWait;
    if (r.status == 429) {
        return BusyPause{retry_delay_from_response(r.headers, r.body).capped_at(cap),
                         "the admin API is limiting calls from this address"};
    }
    if (rule == BusyRule::reload && r.status == 503) {
        if (auto secs = retry_after_header_seconds(r.headers)) {
            return BusyPause{RetryDelay{*secs, 0}.capped_at(cap), "another reload is running"};
        }
    }
    return std::nullopt;
}

}  // namespace

asio::awaitable<Result<AdminResponse>> send_with_busy_retry(net::HttpClient& client,
                                                            std::string_view admin_url,
                                                            const AdminRequest& req,
                                                            BusyRule rule) {
    for (int attempt = 1;; ++attempt) {
        auto answer = co_await send_admin(client, admin_url, req);
        if (!answer || attempt >= kMaxBusyAttempts) co_return answer;
        auto pause = busy_pause(*answer, rule);
        if (!pause) co_return answer;
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(pause->wait).count();
        std::cerr << paint("Busy:", sgr::yellow) << ' ' << pause->cause << "; asking again in "
                  << ms << " ms\n"
                  << std::flush;
        asio::steady_timer timer(co_await asio::this_coro::executor);
        timer.expires_after(pause->wait);
        co_await timer.async_wait(asio::use_awaitable);
    }
}

}  // namespace corvane::cli
