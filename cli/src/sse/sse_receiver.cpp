#include "sse/sse_receiver.hpp"

#include <algorithm>

#include "sse/utf8_prefix.hpp"

namespace corvane::cli {

std::string sse_buffer_warning() {
    return "Warning: SSE buffer exceeded " + std::to_string(kSseBufferCap / 1048576) +
           "MB, draining";
}

bool SseReceiver::receive(std::string_view chunk, const SseEventHandler& handle) {
    return receive_chunk(chunk, handle, nullptr);
}

bool SseReceiver::receive(std::string_view chunk, const SseEventHandler& handle,
                          const RunHandler& defer) {
    return receive_chunk(chunk, handle, &defer);
}

bool SseReceiver::receive_chunk(std::string_view chunk, const SseEventHandler& handle,
                                const RunHandler* defer) {
    if (blocked_ || !pending_.empty()) return receive_behind_held_bytes(chunk, handle);
    // The usual case, nothing held back: the chunk is decoded and cut where
    // it lies; only the event it completes and its unfinished end are copied.
    if (text_.size() + chunk.size() > kSseBufferCap) return drain();
    const Utf8Prefix prefix = utf8_valid_prefix(chunk);
    blocked_ = prefix.valid < chunk.size() && !prefix.incomplete;
    pending_.assign(chunk.substr(prefix.valid));
    cut_in_place(chunk.substr(0, prefix.valid), handle, defer);
    return true;
}

bool SseReceiver::receive_behind_held_bytes(std::string_view chunk, const SseEventHandler& handle) {
    if (blocked_) {
        // Nothing behind an undecodable byte is ever decoded; only the cap ends it.
        pending_.append(chunk);
    } else {
        pending_.append(chunk);
        const Utf8Prefix prefix = utf8_valid_prefix(pending_);
        text_.append(std::string_view(pending_).substr(0, prefix.valid));
        blocked_ = prefix.valid < pending_.size() && !prefix.incomplete;
        pending_.erase(0, prefix.valid);
    }
    if (text_.size() + pending_.size() > kSseBufferCap) return drain();
    parse_sse_events(text_, handle);
    return true;
}

void SseReceiver::cut_in_place(std::string_view text, const SseEventHandler& handle,
                               const RunHandler* defer) {
    if (!text_.text.empty()) {
        // The unfinished event takes the head of `text` up to its first
        // boundary (all of it when none is in sight yet).
        const size_t head = std::min(first_boundary_end(text_.text, text), text.size());
        text_.append(text.substr(0, head));
        parse_sse_events(text_, handle);
        text.remove_prefix(head);
        if (!text_.text.empty()) {  // still unfinished: nothing of `text` is left to cut in place
            text_.append(text);
            parse_sse_events(text_, handle);
            return;
        }
    }
    // `text` now starts where an event starts.
    if (defer) {
        if (const size_t whole = whole_events_end(text); whole > 0) {
            (*defer)(text.substr(0, whole));
            text.remove_prefix(whole);
        }
    }
    const size_t consumed = cut_sse_events(text, text_.state, handle);
    text_.text.assign(text.substr(consumed));
}

bool SseReceiver::drain() {
    text_.clear();
    pending_.clear();
    blocked_ = false;
    return false;
}

}  // namespace corvane::cli
