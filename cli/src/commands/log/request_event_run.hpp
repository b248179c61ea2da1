#pragma once
// Printing a run of whole server-sent events (text that starts where an
// event starts and ends after an event boundary): its request events are
// read, filtered and formatted in stream order.
#include <string>
#include <string_view>

#include "commands/log/request_log_printer.hpp"
#include "sse/sse_event.hpp"

namespace corvane::cli {

// The events `log` prints: those named "request" (white space around the
// name aside).
bool is_request_event(const SseEvent& event);

// Appends to `out` what `printer` makes of each request event of `run`.
void print_event_run(std::string_view run, RequestLogPrinter& printer, std::string& out);

}  // namespace corvane::cli
