#pragma once
// How `launch watch` shows each event of the launch event stream: a dimmed
// local time stamp, an icon and the event's figures; progress events rewrite
// one line in place.
#include <string>
#include <string_view>

#include "util/error.hpp"

namespace corvane::cli {

// The output of one event with `clock` as its time stamp text ("%H:%M:%S").
// Fails, printing nothing, when the event's data must be JSON and is not.
// Text from the stream is escaped for the terminal.
Result<std::string> render_launch_event(std::string_view name, std::string_view data,
                                        std::string_view clock);

// The local wall-clock time as "%H:%M:%S" (the TZ variable honoured).
std::string local_clock_text();

}  // namespace corvane::cli
