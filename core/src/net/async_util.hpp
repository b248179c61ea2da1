#pragma once
// Failure and deadline plumbing for the client's coroutines. Inner coroutines
// throw (`ClientFailure` or Asio's system_error); `guarded` turns that into a
// Result, so a coroutine raced against a timer never throws (the `||`
// operator waits for the first *successful* branch).
#include <boost/asio/awaitable.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/system/system_error.hpp>
#include <chrono>
#include <exception>
#include <optional>

#include "util/error.hpp"

namespace corvane::net {

namespace asio = boost::asio;
using Clock = std::chrono::steady_clock;
using Deadline = std::optional<Clock::time_point>;

struct ClientFailure : std::exception {
    explicit ClientFailure(Error e) : error(std::move(e)) {}
    const char* what() const noexcept override { return error.message().c_str(); }
    Error error;
};

[[noreturn]] inline void throw_failure(Error e) { throw ClientFailure(std::move(e)); }

// The text of a transport error code.
std::string describe_error(const boost::system::error_code& ec);

// The Error for an exception thrown by an inner coroutine.
Error error_from(std::exception_ptr ep);

template <class T>
asio::awaitable<Result<T>> guarded(asio::awaitable<T> op) {
    std::exception_ptr ep;
    try {
        co_return Result<T>(co_await std::move(op));
    } catch (...) {
        ep = std::current_exception();
    }
    co_return fail(error_from(ep));
}

inline Deadline earliest(Deadline a, Deadline b) {
    if (!a) return b;
    if (!b) return a;
    return std::min(*a, *b);
}

// Runs `op` until `deadline`; past it, `op` is cancelled and the result is
// the error `timeout`.
template <class T>
asio::awaitable<Result<T>> within(asio::awaitable<Result<T>> op, Deadline deadline,
                                  std::string timeout) {
    using namespace asio::experimental::awaitable_operators;
    if (!deadline) co_return co_await std::move(op);
    asio::steady_timer timer(co_await asio::this_coro::executor, *deadline);
    auto outcome = co_await (std::move(op) || timer.async_wait(asio::use_awaitable));
    if (outcome.index() == 0) co_return std::move(std::get<0>(outcome));
    co_return fail(std::move(timeout));
}

}  // namespace corvane::net
