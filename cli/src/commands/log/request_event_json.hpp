#pragma once
#include <string>

#include "commands/log/request_event.hpp"

namespace corvane::cli {

// Appends `event` as one compact JSON object, keys in declaration order,
// every key present (null for an absent optional field).
void append_request_event_json(std::string& out, const RequestEvent& event);

}  // namespace corvane::cli
