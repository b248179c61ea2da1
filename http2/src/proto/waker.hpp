#pragma once
// Task wake-ups of the sans-I/O core. A task that must wait parks a Waiter in
// a slot (a stream's send/recv/push slot, the connection slot); whoever
// changes what it waits for takes the waiter out of the slot and wakes it.
// The shell implements Waiter over its executor; tests count wakes.
//
//   Waiter* slot = nullptr;
//   park(slot, &my_waiter);   // poll answered Pending
//   take_and_wake(slot);      // state changed: wake once, slot empty again
namespace corvane::h2 {

class Waiter {
  public:
    virtual ~Waiter() = default;
    virtual void wake() = 0;
};

using WakerSlot = Waiter*;

// Stores w in the slot. A different waiter parked before is woken rather than
// silently dropped (a spurious wake-up is harmless, a lost one hangs a task).
inline void park(WakerSlot& slot, Waiter* w) {
    if (slot != nullptr && slot != w) slot->wake();
    slot = w;
}

inline void take_and_wake(WakerSlot& slot) {
    if (Waiter* w = slot) {
        slot = nullptr;
        w->wake();
    }
}

}  // namespace corvane::h2
