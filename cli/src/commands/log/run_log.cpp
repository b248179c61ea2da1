// The `log` command: follows the proxy's request-log stream and prints the
// request events that pass the filters until Ctrl+C.
#include "commands/bodies.hpp"
#include "commands/log/log_options.hpp"
#include "commands/log/request_log_printer.hpp"
#include "commands/reconnect/event_stream_loop.hpp"
#include "commands/utils/color.hpp"
#include "commands/utils/console.hpp"

namespace corvane::cli {

namespace {

std::string line(std::string_view text, std::string_view colour) {
    std::string out = paint(text, colour);
    out.push_back('\n');
    return out;
}

}  // namespace

CommandResult run_log(CommandContext& ctx) {
    auto options = log_options_from(ctx.args);
    if (!options) co_return std::move(options).error();
    const std::string url = ctx.args.admin_url + "/admin/events/requests";

    write_stdout(line("Connecting to event stream...", sgr::dim) + line("URL: " + url, sgr::dim) +
                 "\n");
    flush_stdout();

    RequestLogPrinter printer(*options, color_enabled());
    std::string out;
    EventStreamConsumer consumer;
    consumer.on_connected = [] {
        write_stdout(line("Connected! Streaming request events...", sgr::green) +
                     line("(Press Ctrl+C to stop)", sgr::dim) + "\n");
    };
    consumer.on_event = [&](const SseEvent& event) {
        out.clear();
        if (printer.take(event, out)) write_stdout(out);
    };
    co_return co_await follow_event_stream(ctx.stream_client, url, std::move(consumer));
}

}  // namespace corvane::cli
