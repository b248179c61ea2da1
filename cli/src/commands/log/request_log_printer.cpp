#include "commands/log/request_log_printer.hpp"

#include "commands/log/request_event_printer.hpp"

namespace corvane::cli {

bool RequestLogPrinter::take(std::string_view data, std::string& out) {
    auto parsed = parse_request_event(data);
    if (!parsed) return false;
    event_ = std::move(*parsed);
    if (!passes(options_.filters, event_)) return false;
    format_request_event(out, event_, options_.format, options_.headers, colour_);
    return true;
}

}  // namespace corvane::cli
