#include "commands/log/request_event_run.hpp"

#include "sse/sse_parser.hpp"
#include "util/unicode_space.hpp"

namespace corvane::cli {

bool is_request_event(const SseEvent& event) {
    return event.event == "request" || trim_unicode_whitespace(event.event) == "request";
}

void print_event_run(std::string_view run, RequestLogPrinter& printer, std::string& out) {
    // Nearly every event of a proxy's stream has one shape: this head, one
    // compact JSON object and the boundary. Such an event is read where it
    // lies: the object holds no line end, so where it ends tells where the
    // data line ends, without a search for line ends first. Any other event
    // is cut by the stream's own rules.
    constexpr std::string_view kHead = "event: request\ndata: ";
    const SseEventHandler print = [&](const SseEvent& event) {
        if (is_request_event(event)) printer.take(event.data, out);
    };
    while (!run.empty()) {
        if (run.starts_with(kHead)) {
            const std::string_view data = run.substr(kHead.size());
            const size_t n = printer.read_leading(data);
            if (n > 0 && n + 2 <= data.size() && data[n] == '\n' && data[n + 1] == '\n') {
                printer.print_read(out);
                run.remove_prefix(kHead.size() + n + 2);
                continue;
            }
        }
        // One event the usual way: up to the first boundary (the whole rest
        // when the end of the run leaves that open).
        const size_t end = first_boundary_end({}, run);
        const size_t length = end == std::string_view::npos ? run.size() : end;
        cut_whole_events(run.substr(0, length), print);
        run.remove_prefix(length);
    }
}

}  // namespace corvane::cli
