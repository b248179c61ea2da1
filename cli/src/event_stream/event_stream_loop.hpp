#pragma once
// The reconnecting reader of a server-sent-events stream, shared by `log` and
// `launch watch`. It opens the stream, hands every event to the consumer,
// reconnects with back-off after every failed opening or lost connection, and
// ends on Ctrl+C (success) or when reconnecting cannot help (the error).
#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <functional>
#include <string>

#include "net/http_client.hpp"
#include "sse/sse_event.hpp"
#include "util/error.hpp"

namespace corvane::cli {

class CtrlC;

struct EventStreamConsumer {
    // Called after every established connection (the consumer's banner).
    std::function<void()> on_connected;
    // Called for each event, in stream order.
    SseEventHandler on_event;
    // Instead of `on_event`: takes each piece of the body undecoded (the
    // consumer cuts the events itself and warns when its buffer overflows).
    // It may swap `bytes` with storage of its own.
    std::function<void(std::string& bytes)> on_bytes;
    // Optional: called before the loop writes lines of its own (errors,
    // warnings, the closing empty line), so that any output the consumer
    // still holds comes out first.
    std::function<void()> settle;
};

// Runs until Ctrl+C (success, after an empty line on standard output) or a
// give-up of `next_reconnect_delay` (its message as the error).
boost::asio::awaitable<Result<void>> follow_event_stream(net::HttpClient& stream_client,
                                                         std::string url,
                                                         EventStreamConsumer consumer);

enum class WaitVerdict { proceed, stop };

// Announces "Reconnecting in {}s..." on standard error and waits for the delay
// or Ctrl+C; on Ctrl+C writes an empty line to standard output and says stop.
boost::asio::awaitable<WaitVerdict> wait_before_reconnect(std::chrono::milliseconds delay,
                                                          CtrlC& ctrl_c);

}  // namespace corvane::cli
