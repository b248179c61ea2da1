#pragma once
// Cuts complete server-sent events off the front of decoded stream text.
#include <cstddef>
#include <string>
#include <string_view>

#include "commands/sse/sse_event.hpp"

namespace corvane::cli {

// Decoded text not yet cut into events, and what is already known of the
// unfinished event at its front. Each byte is looked at once, however the
// text arrives: `scanned` remembers how far the search for an event boundary
// has looked, `applied` which lines have already been read into `fields`.
struct SseTextBuffer {
    // The fields read so far of the event at the front, as offsets into `text`.
    struct Fields {
        size_t event_at = 0, event_len = 0;
        size_t data_at = 0, data_len = 0;
        bool has_data = false;
        bool data_joined = false;  // several data lines: the data is in `joined`
    };

    std::string text;
    size_t scanned = 0;  // no boundary starts before this offset
    size_t applied = 0;  // the lines before this offset are in `fields`
    Fields fields;
    std::string joined;

    void append(std::string_view more) { text.append(more); }
    void clear() {
        text.clear();
        scanned = applied = 0;
        fields = {};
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
