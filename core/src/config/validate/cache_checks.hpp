#pragma once
// Steps 5, 8, 9, 12 and 13 of the validator: the top-level `[cache]` table's
// sizes, eviction threshold, pass patterns, memory estimate and the removed
// `include_query` key. Site cache tables are not examined by these steps.
#include "config/validate/step.hpp"

namespace corvane::config {

// Step 5: `max_memory` above 0 and `max_entry_size` not above it.
StepResult check_cache_size(const Config& config, const CheckContext& ctx);

// Step 8: `[cache.eviction].low_memory_threshold` at most 100.
StepResult check_eviction_threshold(const Config& config, const CheckContext& ctx);

// Step 9: each `[cache.key].pass_patterns` entry compiles.
StepResult check_pass_patterns(const Config& config, const CheckContext& ctx);

// Step 12: warns when a changed `max_entries` times `min_entry_overhead`
// (saturating) exceeds `max_memory`.
StepResult check_memory_overhead(const Config& config, const CheckContext& ctx);

// Step 13: `[cache.key].include_query = false` is refused (the key is gone).
StepResult check_removed_include_query(const Config& config, const CheckContext& ctx);

}  // namespace corvane::config
