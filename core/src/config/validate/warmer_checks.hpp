#pragma once
// Step 22 of the validator: an enabled `[cache.warmer]`.
#include <optional>
#include <string>

#include "config/validate/step.hpp"

namespace corvane::config {

struct CacheWarmerConfig;

// The first problem of a warmer table: its pace, concurrency, run size,
// default host, then its schedule (an interval of at most ten years, or a
// cron expression). Each text starts with the table it names.
std::optional<std::string> cache_warmer_problem(const CacheWarmerConfig& warmer);

// `cache_warmer_problem` on `[cache.warmer]` when the warmer is enabled.
StepResult check_cache_warmer(const Config& config, const CheckContext& ctx);

}  // namespace corvane::config
