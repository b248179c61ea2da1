#include "commands/log/request_log_printer.hpp"

#include "commands/log/request_event_printer.hpp"
#include "util/unicode_space.hpp"

namespace corvane::cli {

bool RequestLogPrinter::take(const SseEvent& event, std::string& out) {
    if (trim_unicode_whitespace(event.event) != "request") return false;
    auto parsed = parse_request_event(event.data);
    if (!parsed) return false;
    event_ = std::move(*parsed);
    if (!passes(options_.filters, event_)) return false;
    format_request_event(out, event_, options_.format, options_.headers, colour_);
    return true;
}

}  // namespace corvane::cli
