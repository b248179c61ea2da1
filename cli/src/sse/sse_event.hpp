#pragma once
#include <functional>
#include <string_view>

namespace corvane::cli {

// One server-sent event: the value of its last `event` line (empty when it
// had none) and its `data` lines joined with line feeds (never empty). The
// texts point into the receive buffer: they are valid only while the handler
// that is given the event runs.
struct SseEvent {
    std::string_view event;
    std::string_view data;
};

using SseEventHandler = std::function<void(const SseEvent&)>;

}  // namespace corvane::cli
