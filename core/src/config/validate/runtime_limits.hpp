#pragma once
// Step 36 of the validator: settings the proxy cannot turn into working
// runtime objects (semaphores, timers, channels, clock deadlines).
#include <cstdint>
#include <string_view>

#include "config/engine/duration.hpp"
#include "config/validate/step.hpp"

namespace corvane::config {

// The asynchronous runtime of this build, named where a limit is its own.
inline constexpr std::string_view kAsyncRuntimeName = "Boost.Asio";
// The most permits a stream-delivery semaphore can hold: 2^61 - 1.
inline constexpr uint64_t kSemaphoreLimit = (uint64_t{1} << 61) - 1;

// Fails on the first unusable limit: the stream-delivery permits, each
// backend's discovery, circuit breaker and health probe (top level, then
// site by site), HTTP/2 frame sizes, persistence batches and snapshot
// intervals, the ban lurker's scan interval, a zero refresh queue and
// durations past the ceiling. Logs an INFO for listeners whose fixed HTTP/2
// windows turn adaptive flow control off, and a WARN when directors exist
// but none is named "default".
StepResult check_runtime_limits(const Config& config, const CheckContext& ctx);

}  // namespace corvane::config
