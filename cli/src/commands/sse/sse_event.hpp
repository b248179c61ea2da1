#pragma once
#include <string>

namespace corvane::cli {

// One server-sent event: the value of its last `event` line (empty when it
// had none) and its `data` lines joined with line feeds (never empty).
struct SseEvent {
    std::string event;
    std::string data;
};

}  // namespace corvane::cli
