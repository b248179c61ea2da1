#pragma once
// Response send deadlines as the frame writer sees them. Only the server
// role arms them; a client never does, so the writer's boundary queue stays
// empty in this program.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace corvane::h2 {

// The stages of a deadline's terminal frame; they only rise.
enum class DeadlineStage : uint8_t {
    Registered = 0,
    Attached = 1,       // the terminal frame is in the writer
    WriteStarted = 2,   // a byte of it was accepted by the transport
    WriteFinished = 3,  // its last byte was accepted
    Retired = 4,
};

struct ResponseDeadline {
    std::optional<std::chrono::steady_clock::time_point> expiry;  // none: no deadline
    std::atomic<uint8_t> stage{0};
    std::function<void()> waiter;  // woken once the terminal write has finished

    // Raises the stage to `to` unless it is already there or beyond.
    void raise(DeadlineStage to) {
        auto want = static_cast<uint8_t>(to);
        uint8_t cur = stage.load();
        while (cur < want && !stage.compare_exchange_weak(cur, want)) {
        }
    }
    DeadlineStage current() const { return static_cast<DeadlineStage>(stage.load()); }
};

// A terminal frame's place in the connection's output.
struct DeadlineBoundary {
    uint64_t start_offset = 0;
    bool end_known = false;
    uint64_t end_offset = 0;
    std::shared_ptr<ResponseDeadline> deadline;
};

}  // namespace corvane::h2
