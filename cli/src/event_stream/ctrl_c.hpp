#pragma once
// Ctrl+C as something to race other operations against. The signal is
// watched for the whole life of the object, so a Ctrl+C that arrives between
// two waits is not lost: the next wait sees it at once.
#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/as_tuple.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <chrono>
#include <optional>

namespace corvane::cli {

class CtrlC {
  public:
    explicit CtrlC(boost::asio::any_io_executor executor);

    // Runs `op` until it completes or Ctrl+C arrives, whichever is first; the
    // other is cancelled. nullopt means Ctrl+C. A Ctrl+C seen once is kept:
    // when the signal and the operation complete together the signal wins,
    // and every later race ends at once. An operation that always completes
    // at once (a stream arriving at full speed) therefore cannot hide it.
    template <class T>
    boost::asio::awaitable<std::optional<T>> race(boost::asio::awaitable<T> op) {
        using namespace boost::asio::experimental::awaitable_operators;
        if (fired_) co_return std::nullopt;
        // The operator flattens a variant result into its own variant; a box
        // keeps the operation's result in one piece.
        auto winner = co_await (boxed(std::move(op)) || watch());
        if (fired_ || winner.index() != 0) co_return std::nullopt;
        co_return std::optional<T>(std::move(std::get<0>(winner).value));
    }

    // Sleeps for `duration`; false when Ctrl+C ended the sleep.
    boost::asio::awaitable<bool> sleep(std::chrono::milliseconds duration);

  private:
    template <class T>
    struct Box {
        T value;
    };
    template <class T>
    static boost::asio::awaitable<Box<T>> boxed(boost::asio::awaitable<T> op) {
        // (g++ 12 mishandles a co_await inside a braced initializer: keep it apart.)
        T value = co_await std::move(op);
        co_return Box<T>{std::move(value)};
    }

    // Waits for the signal and records it, also when the race has already
    // been decided for the operation (the operator drops the loser's result).
    boost::asio::awaitable<void> watch();

    boost::asio::signal_set signals_;
    bool fired_ = false;
};

}  // namespace corvane::cli
