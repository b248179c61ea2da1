#pragma once
// A response send deadline (server role; no operation of the client arms one).
// Shared by the deadline list, the stream record and the writer's boundaries.
#include <atomic>
#include <cstdint>
#include <optional>

#include "proto/clock.hpp"
#include "proto/waker.hpp"

namespace corvane::h2 {

enum class DeadlineStage : uint8_t { Unstaged = 0, Staged = 1, WriteStarted = 2, WriteFinished = 3, Retired = 4 };

struct ResponseDeadline {
  std::optional<Instant> deadline;
  std::atomic<uint8_t> stage{0};
  WakerSlot waiter = nullptr;

  DeadlineStage get() const { return static_cast<DeadlineStage>(stage.load()); }
  // Raises the stage to s when it is below `below` (the stage only ever rises).
  void raise(DeadlineStage s, DeadlineStage below) {
    uint8_t cur = stage.load();
    while (cur < static_cast<uint8_t>(below) && cur < static_cast<uint8_t>(s) &&
           !stage.compare_exchange_weak(cur, static_cast<uint8_t>(s))) {
    }
  }
  void retire() {
    stage.store(static_cast<uint8_t>(DeadlineStage::Retired));
    take_and_wake(waiter);
  }
};

}  // namespace corvane::h2
