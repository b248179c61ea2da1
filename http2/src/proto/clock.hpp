#pragma once
// The monotonic clock the engine reads, injectable so tests can move time.
#include <chrono>
#include <functional>

namespace corvane::h2 {

using Instant = std::chrono::steady_clock::time_point;
using Duration = std::chrono::nanoseconds;
using Clock = std::function<Instant()>;

inline Clock system_clock() {
    return [] { return std::chrono::steady_clock::now(); };
}

}  // namespace corvane::h2
