#pragma once
// Cuts complete server-sent events off the front of decoded stream text.
#include <cstddef>
#include <string>
#include <string_view>

#include "commands/sse/sse_event.hpp"

namespace corvane::cli {

// Decoded text not yet cut into events. `scanned` remembers how far the
// search for an event boundary has already looked, so that text arriving in
// many small pieces is searched once, not once per piece.
struct SseTextBuffer {
    std::string text;
    size_t scanned = 0;  // no boundary starts before this offset
    std::string joined;  // the data of an event with several data lines

    void append(std::string_view more) { text.append(more); }
    void clear() {
        text.clear();
        scanned = 0;
    }
    size_t size() const { return text.size(); }
};

// Removes every complete event from the front of `buffer` and hands those
// that carry data to `handle`, in stream order. An event ends at the earliest of
// "\r\n\r\n", "\n\n" and "\r\r" (the longer one when two start together);
// what stays in the buffer is the unfinished rest. Comment lines (":") are
// skipped; only the `event` and `data` fields are used.
void parse_sse_events(SseTextBuffer& buffer, const SseEventHandler& handle);

}  // namespace corvane::cli
