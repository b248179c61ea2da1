#pragma once
// The per-event step of `log`: reads each "request" event of the stream,
// applies the filters and formats what passes. The command and its benchmark
// both go through this one step.
#include <string>

#include "commands/log/log_options.hpp"
#include "commands/log/request_event.hpp"
#include "commands/sse/sse_event.hpp"

namespace corvane::cli {

class RequestLogPrinter {
public:
    RequestLogPrinter(const LogOptions& options, bool colour) : options_(options), colour_(colour) {}

    // Appends the output for `event` to `out`; nothing when it is not a
    // request event, cannot be read or is filtered out. True when printed.
    bool take(const SseEvent& event, std::string& out);

private:
    const LogOptions& options_;
    bool colour_;
    RequestEvent event_;  // reused for every event, so its texts keep their storage
};

}  // namespace corvane::cli
