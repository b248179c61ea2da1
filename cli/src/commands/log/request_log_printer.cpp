#include "commands/log/request_log_printer.hpp"

#include "commands/log/request_event_printer.hpp"

namespace corvane::cli {

bool RequestLogPrinter::take(std::string_view data, std::string& out) {
    if (!read_request_event(data, event_)) return false;
    if (!passes(options_.filters, event_)) return false;
    format_request_event(out, event_, options_.format, options_.headers, colour_);
    return true;
}

}  // namespace corvane::cli
