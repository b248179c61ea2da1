#include "commands/log/request_log_printer.hpp"

#include "commands/log/compact_event_reader.hpp"
#include "commands/log/request_event_printer.hpp"

namespace corvane::cli {

bool RequestLogPrinter::take(std::string_view data, std::string& out) {
    return read_request_event(data, event_) && print_read(out);
}

size_t RequestLogPrinter::read_leading(std::string_view text) {
    return read_leading_compact_request_event(text, event_);
}

bool RequestLogPrinter::print_read(std::string& out) {
    if (!passes(options_.filters, event_)) return false;
    format_request_event(out, event_, options_.format, options_.headers, colour_);
    return true;
}

}  // namespace corvane::cli
