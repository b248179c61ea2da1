#pragma once
// Step 39 of the validator: the deprecated `[cache.hit_for_pass]` name of
// `[cache.refresh_negative_cache]`, in `[cache]` and in each site's own
// cache table.
#include <string_view>

#include "config/validate/step.hpp"

namespace corvane::config {

struct CacheConfig;

// Nothing without `hit_for_pass`; a failure when both names are set to
// something other than their defaults; otherwise a deprecation warning.
// `prefix` goes in front of both texts.
StepResult check_hit_for_pass(std::string_view prefix, const CacheConfig& cache);

// `check_hit_for_pass` on `[cache]`, then on each site's cache table with the
// prefix "[[sites]] \"{name}\": ", up to the first failure.
StepResult check_cache_sections(const Config& config, const CheckContext& ctx);

}  // namespace corvane::config
