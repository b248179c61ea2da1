#pragma once
// The receive state of one event-stream connection: bytes not yet decoded,
// text not yet cut into events, and the cap on what the two may hold.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "sse/sse_event.hpp"
#include "sse/sse_parser.hpp"

namespace corvane::cli {

// The most the receive state holds for unfinished events (1 MiB).
inline constexpr size_t kSseBufferCap = 1048576;

// Written to standard error when the cap is passed and everything held is dropped.
std::string sse_buffer_warning();

class SseReceiver {
  public:
    // Takes one chunk of the body: decodes the longest valid UTF-8 prefix of
    // the bytes held, then, unless the cap was passed, hands the complete
    // events to `handle`. The events' texts point into `chunk` where they lie
    // whole in it, else into the receiver: valid while `handle` runs, and as
    // long as `chunk` lives for those in it. Returns false when the cap was
    // passed: both buffers were emptied (complete events of this chunk
    // included) and the caller warns.
    bool receive(std::string_view chunk, const SseEventHandler& handle);
    // The same, except that a run of whole events lying in the chunk is not
    // cut here but handed to `defer`, in stream order between the events
    // handed to `handle` (a view into `chunk`): the caller cuts it with
    // `cut_whole_events`, maybe on another thread, while the receiver goes
    // on with the next chunk.
    using RunHandler = std::function<void(std::string_view)>;
    bool receive(std::string_view chunk, const SseEventHandler& handle, const RunHandler& defer);

    size_t held() const { return text_.size() + pending_.size(); }

  private:
    bool receive_chunk(std::string_view chunk, const SseEventHandler& handle,
                       const RunHandler* defer);
    bool receive_behind_held_bytes(std::string_view chunk, const SseEventHandler& handle);
    // Cuts the events of `text`, decoded text that follows what is held.
    void cut_in_place(std::string_view text, const SseEventHandler& handle,
                      const RunHandler* defer);
    // Drops everything held (the cap was passed); false.
    bool drain();

    std::string pending_;   // an incomplete last character, or everything from an invalid byte on
    bool blocked_ = false;  // pending_ starts with bytes that can never decode
    SseTextBuffer text_;
};

}  // namespace corvane::cli
