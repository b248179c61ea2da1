// The `log` command: follows the proxy's request-log stream and prints the
// request events that pass the filters until Ctrl+C.
#include "base/color.hpp"
#include "base/console.hpp"
#include "command/bodies.hpp"
#include "commands/log/log_options.hpp"
#include "commands/log/parallel_request_log.hpp"
#include "event_stream/event_stream_loop.hpp"
#include "util/url_redaction.hpp"

namespace corvane::cli {

namespace {

std::string line(std::string_view text, TextStyle colour) {
    std::string out = paint(text, colour);
    out.push_back('\n');
    return out;
}

// Batches of output go out whole and at once: the stream is followed live.
void write_and_flush(std::string_view text) {
    write_stdout(text);
    flush_stdout();
}

}  // namespace

CommandResult run_log(CommandContext& ctx) {
    auto options = log_options_from(ctx.args);
    if (!options) co_return std::move(options).error();
    const std::string url = ctx.args.admin_url + "/admin/events/requests";

    write_stdout(line("Connecting to event stream...", sgr::dim) +
                 line("URL: " + shown_url(url), sgr::dim) + "\n");
    flush_stdout();

    ParallelRequestLog printer(*options, color_enabled(), write_and_flush, write_stderr,
                               ParallelRequestLog::default_workers());
    EventStreamConsumer consumer;
    consumer.on_connected = [&] {
        printer.restart();
        write_stdout(line("Connected! Streaming request events...", sgr::green) +
                     line("(Press Ctrl+C to stop)", sgr::dim) + "\n");
    };
    consumer.on_bytes = [&](std::string& bytes) { printer.submit(bytes); };
    consumer.settle = [&] { printer.settle(); };
    co_return co_await follow_event_stream(ctx.stream_client, url, std::move(consumer));
}

}  // namespace corvane::cli
