#pragma once
// The per-event step of `log`: reads the data of one "request" event,
// applies the filters and formats what passes.
#include <string>
#include <string_view>

#include "commands/log/log_options.hpp"
#include "commands/log/request_event.hpp"

namespace corvane::cli {

class RequestLogPrinter {
  public:
    RequestLogPrinter(const LogOptions& options, bool colour)
        : options_(options), colour_(colour) {}

    // Appends the output for the event with `data` to `out`; nothing when it
    // cannot be read or is filtered out. True when printed.
    bool take(std::string_view data, std::string& out);

    // Reads the compact object at the start of `text` (see
    // read_leading_compact_request_event): its length, or 0. Once the caller
    // knows the object was the event's whole data, `print_read` filters and
    // formats it.
    size_t read_leading(std::string_view text);
    bool print_read(std::string& out);

  private:
    const LogOptions& options_;
    bool colour_;
    RequestEvent event_;  // reused for every event, so its texts keep their storage
};

}  // namespace corvane::cli
