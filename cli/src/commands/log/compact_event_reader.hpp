#pragma once
// The short way to read a request event: the shape the proxy writes, and
// nothing else.
#include <cstddef>
#include <string_view>

#include "commands/log/request_event.hpp"

namespace corvane::cli {

// Reads `data` into `event` when it is a compact JSON object (no white
// space) of the record's known keys, each at most once and all required
// ones present, whose strings hold no escapes and whose numbers have fewer
// than eight digits. Whatever it accepts the general reader reads to the
// same record; at the first thing outside that shape it returns false,
// leaving the record partly written, and the caller reads the data again
// the general way (which also words any error).
bool read_compact_request_event(std::string_view data, RequestEvent& event);

// The same for an object at the start of `text`, whatever follows it: its
// length, or 0 when it is not of that shape. The object holds no line end,
// so the caller can tell where a line holding it ends.
size_t read_leading_compact_request_event(std::string_view text, RequestEvent& event);

}  // namespace corvane::cli
