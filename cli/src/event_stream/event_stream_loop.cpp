#include "event_stream/event_stream_loop.hpp"

#include "base/color.hpp"
#include "base/console.hpp"
#include "event_stream/backoff.hpp"
#include "event_stream/ctrl_c.hpp"
#include "event_stream/open_event_stream.hpp"
#include "sse/sse_receiver.hpp"

namespace corvane::cli {

namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

void line_to_stderr(std::string_view text, TextStyle colour) {
    std::string line = paint(text, colour);
    line.push_back('\n');
    write_stderr(line);
}

// The empty line that closes the output when Ctrl+C ends the run.
Result<void> stopped_by_ctrl_c() {
    write_stdout("\n");
    flush_stdout();
    return {};
}

enum class StreamEnd { lost, ctrl_c };

void settle(EventStreamConsumer& consumer) {
    if (consumer.settle) consumer.settle();
}

// Reads the body until it ends, fails or Ctrl+C arrives, handing every event
// to the consumer. Whatever the end, the consumer has settled.
boost::asio::awaitable<StreamEnd> read_events(net::ResponseStream& stream,
                                              EventStreamConsumer& consumer, CtrlC& ctrl_c) {
    SseReceiver receiver;
    std::string bytes;  // one buffer for every piece of the body
    for (;;) {
        auto more = co_await ctrl_c.race(stream.next_chunk(bytes));
        if (!more || !more->ok() || !more->value()) settle(consumer);
        if (!more) co_return StreamEnd::ctrl_c;
        if (!more->ok()) {
            line_to_stderr("Stream error: " + more->error().joined(": "), sgr::red);
            co_return StreamEnd::lost;
        }
        if (!more->value()) co_return StreamEnd::lost;
        if (consumer.on_bytes) {
            consumer.on_bytes(bytes);
        } else if (!receiver.receive(bytes, consumer.on_event)) {
            write_stderr(sse_buffer_warning() + "\n");
        }
    }
}

}  // namespace

boost::asio::awaitable<WaitVerdict> wait_before_reconnect(milliseconds delay, CtrlC& ctrl_c) {
    write_stderr("Reconnecting in " + std::to_string(delay.count() / 1000) + "s...\n");
    // (g++ 12 miscompiles a co_await inside an if condition: keep it apart.)
    const bool slept = co_await ctrl_c.sleep(delay);
    if (slept) co_return WaitVerdict::proceed;
    write_stdout("\n");
    flush_stdout();
    co_return WaitVerdict::stop;
}

boost::asio::awaitable<Result<void>> follow_event_stream(net::HttpClient& stream_client,
                                                         std::string url,
                                                         EventStreamConsumer consumer) {
    CtrlC ctrl_c(co_await boost::asio::this_coro::executor);
    ReconnectBackoff backoff;
    for (;;) {
        const Clock::time_point attempt_start = Clock::now();
        // Ctrl+C also ends an attempt in progress (a server may accept and never answer).
        auto opened = co_await ctrl_c.race(open_event_stream(stream_client, url));
        if (!opened) co_return stopped_by_ctrl_c();

        milliseconds delay{0};
        if (const auto* failure = std::get_if<StreamConnectError>(&*opened)) {
            line_to_stderr("Error: " + display_stream_connect_error(*failure), sgr::yellow);
            const ReconnectOutcome outcome = failure->is_transport()
                                                 ? ReconnectOutcome::transport_failure()
                                                 : ReconnectOutcome::http_status(failure->status);
            auto next = next_reconnect_delay(backoff, outcome);
            if (auto* give_up = std::get_if<std::string>(&next))
                co_return fail(std::move(*give_up));
            delay = std::get<milliseconds>(next);
        } else {
            net::ResponseStream stream = std::get<net::ResponseStream>(std::move(*opened));
            opened.reset();
            if (consumer.on_connected) consumer.on_connected();
            flush_stdout();
            const StreamEnd end = co_await read_events(stream, consumer, ctrl_c);
            if (end == StreamEnd::ctrl_c) co_return stopped_by_ctrl_c();
            note_connection_lost(backoff, Clock::now() - attempt_start);
            line_to_stderr("Connection lost.", sgr::yellow);
            delay = std::get<milliseconds>(
                next_reconnect_delay(backoff, ReconnectOutcome::connection_lost()));
        }
        const WaitVerdict verdict = co_await wait_before_reconnect(delay, ctrl_c);
        if (verdict == WaitVerdict::stop) co_return Result<void>{};
    }
}

}  // namespace corvane::cli
