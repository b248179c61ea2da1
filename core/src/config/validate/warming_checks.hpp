#pragma once
// The checks shared by the cache warmer and launch-mode warming: the pace in
// tokens per second, the number of requests at once, and the host the
// warming requests ask for.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvane::config {

// Concurrency runs from 1 to 2^61 - 1.
inline constexpr uint64_t kMaxWarmingConcurrency = (uint64_t(1) << 61) - 1;

// Nothing, or "concurrency must be between 1 and 2305843009213693951".
std::optional<std::string> check_warming_concurrency(uint64_t concurrency);

// Nothing for a usable rate (0 is unlimited), else a text starting with
// "rate_limit": not a finite non-negative number, above 2^52, a wait for one
// token that no duration can hold, or a wait beyond ten years or beyond what
// the monotonic clock can reach from `now`.
std::optional<std::string> check_warming_rate_limit(double rate,
                                                    std::chrono::steady_clock::time_point now);
std::optional<std::string> check_warming_rate_limit(double rate);

// Nothing when `value`, trimmed, is empty or a plain host with an optional
// port; else a text starting with "default_host".
std::optional<std::string> check_default_host(std::string_view value);

}  // namespace corvane::config
