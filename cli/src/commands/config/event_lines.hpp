#pragma once
// The formatter of diagnostic events that `config.check` installs: WARN and
// ERROR events on standard error, one line each with the level, the message
// and the fields, no time stamp and no target.
//
//    WARN TLS cert_path does not exist — server will fail to start TLS path=/etc/corvane/tls.pem
#include <string>

#include "util/events.hpp"

namespace corvane::cli {

// One event as a line (with its line break); control characters in the
// message and the values are escaped so an event is always one line.
std::string format_event_line(const events::Event& event, bool colour);

// Installs the formatter for the rest of the process. Lines are coloured
// unless NO_COLOR is set to a non-empty value, terminal or not.
void install_event_lines(bool colour);

}  // namespace corvane::cli
