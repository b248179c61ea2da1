#pragma once
// Printing one request event: a pretty line with fixed columns and colours
// (and, on request, the headers), or one compact JSON object per line.
#include <string>
#include <string_view>

#include "commands/log/request_event.hpp"

namespace corvane::cli {

// Appends the lines of `event` to `out`. `format` "json" selects JSON, every
// other text the pretty line. Text that came from the network is escaped so
// that it cannot drive the terminal.
void format_request_event(std::string& out, const RequestEvent& event, std::string_view format,
                          bool headers, bool colour);

}  // namespace corvane::cli
