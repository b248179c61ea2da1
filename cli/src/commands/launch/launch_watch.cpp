// launch watch: the launch event stream, reconnecting like `log`, each event
// rendered as it arrives.
#include "base/color.hpp"
#include "base/console.hpp"
#include "commands/launch/event_render.hpp"
#include "commands/launch/launch_commands.hpp"
#include "event_stream/event_stream_loop.hpp"

namespace corvane::cli {

LaunchBody watch_launch(std::string admin_url, net::HttpClient& stream_client) {
    std::string rule;
    for (int i = 0; i < 50; ++i) rule += "═";
    write_stdout("\n" + paint("Watching Launch Progress", sgr::bold) + "\n" + rule + "\n  " +
                 paint("→", sgr::dim) + " Press Ctrl+C to stop\n\n");
    flush_stdout();
    EventStreamConsumer consumer;
    consumer.on_connected = [] {
        write_stderr(paint("Connected to launch event stream.", sgr::green) + "\n");
    };
    consumer.on_event = [](const SseEvent& event) {
        auto text = render_launch_event(event.event, event.data, local_clock_text());
        if (!text) {
            write_stderr(
                paint("Skipping an event the CLI could not render: " + text.error().joined(),
                      sgr::yellow) +
                "\n");
            return;
        }
        // One write per event, so its lines are never split by other output.
        write_stdout(*text);
        flush_stdout();
    };
    std::string url = admin_url + "/admin/launch/events";
    co_return co_await follow_event_stream(stream_client, std::move(url), std::move(consumer));
}

}  // namespace corvane::cli
