#include "commands/sse/sse_receiver.hpp"

#include "commands/sse/utf8_prefix.hpp"

namespace corvane::cli {

std::string sse_buffer_warning() {
    return "Warning: SSE buffer exceeded " + std::to_string(kSseBufferCap / 1048576) +
           "MB, draining";
}

bool SseReceiver::receive(std::string_view chunk, const SseEventHandler& handle) {
    if (blocked_) {
        // Nothing behind an undecodable byte is ever decoded; only the cap ends it.
        pending_.append(chunk);
    } else {
        std::string_view bytes = chunk;
        if (!pending_.empty()) {
            pending_.append(chunk);
            bytes = pending_;
        }
        const Utf8Prefix prefix = utf8_valid_prefix(bytes);
        text_.append(bytes.substr(0, prefix.valid));
        blocked_ = prefix.valid < bytes.size() && !prefix.incomplete;
        if (pending_.empty()) {
            pending_.assign(bytes.substr(prefix.valid));
        } else {
            pending_.erase(0, prefix.valid);
        }
    }
    if (text_.size() + pending_.size() > kSseBufferCap) {
        text_.clear();
        pending_.clear();
        blocked_ = false;
        return false;
    }
    parse_sse_events(text_, handle);
    return true;
}

}  // namespace corvane::cli
