#pragma once
// Cuts complete server-sent events off the front of decoded stream text.
#include <cstddef>
#include <string>
#include <string_view>

#include "sse/sse_event.hpp"

namespace corvane::cli {

// What is known of the unfinished event at the front of the text not yet cut,
// so that each byte is looked at once however the text arrives: `scanned`
// tells how far the search for an event boundary has looked, `applied` which
// lines are already read into `fields`. Offsets count from the start of that
// unfinished text.
struct SseCutState {
    struct Fields {
        size_t event_at = 0, event_len = 0;
        size_t data_at = 0, data_len = 0;
        bool has_data = false;
        bool data_joined = false;  // several data lines: the data is in `joined`
    };

    size_t scanned = 0;  // no boundary starts before this offset
    size_t applied = 0;  // the lines before this offset are in `fields`
    Fields fields;
    std::string joined;
};

// Hands the complete events at the front of `text` that carry data to
// `handle`, in stream order, and returns the bytes they took. `text` must
// start with the unfinished text `state` describes; afterwards `state`
// describes what follows the returned length. An event ends at the earliest
// of "\r\n\r\n", "\n\n" and "\r\r" (the longer one when two start together).
// Comment lines (":") are skipped; only the `event` and `data` fields are used.
// The events' texts point into `text` (or into `state`).
size_t cut_sse_events(std::string_view text, SseCutState& state, const SseEventHandler& handle);

// The offset in `more` just after the first event boundary of `tail + more`
// (`tail` being the end of text already searched without finding one), or
// npos when `more` does not tell yet.
size_t first_boundary_end(std::string_view tail, std::string_view more);

// Cuts a run of whole events (text that starts where an event starts and
// holds nothing after its last event but line ends), as `cut_sse_events`
// would within the stream.
void cut_whole_events(std::string_view run, const SseEventHandler& handle);

// The offset in `text` (which starts where an event starts) after which
// only whole events lie before: just past the last run of line ends that
// holds an event boundary and is followed by more text; 0 when there is
// none. Cutting the stream there leaves both sides to be cut apart: the
// second starts an event as if fresh, since an event's fields are empty
// again after a boundary and lone line ends add nothing to them.
size_t whole_events_end(std::string_view text);

// Decoded text not yet cut into events.
struct SseTextBuffer {
    std::string text;
    SseCutState state;

    void append(std::string_view more) { text.append(more); }
    void clear() {
        text.clear();
        state = {};
    }
    size_t size() const { return text.size(); }
};

// Cuts and hands on the complete events of `buffer`, keeping the rest.
void parse_sse_events(SseTextBuffer& buffer, const SseEventHandler& handle);

}  // namespace corvane::cli
