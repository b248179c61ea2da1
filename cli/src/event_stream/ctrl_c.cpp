#include "event_stream/ctrl_c.hpp"

#include <boost/asio/steady_timer.hpp>
#include <csignal>

namespace corvane::cli {

CtrlC::CtrlC(boost::asio::any_io_executor executor) : signals_(executor, SIGINT) {}

boost::asio::awaitable<void> CtrlC::watch() {
    auto [ec, signal] =
        co_await signals_.async_wait(boost::asio::as_tuple(boost::asio::use_awaitable));
    (void)signal;
    if (!ec) fired_ = true;
}

boost::asio::awaitable<bool> CtrlC::sleep(std::chrono::milliseconds duration) {
    boost::asio::steady_timer timer(co_await boost::asio::this_coro::executor, duration);
    auto done = co_await race(timer.async_wait(boost::asio::as_tuple(boost::asio::use_awaitable)));
    co_return done.has_value();
}

}  // namespace corvane::cli
