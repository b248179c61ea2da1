#include "config/validate/cache_checks.hpp"

#include <limits>

#include "config/engine/regex_check.hpp"
#include "config/types/config.hpp"

namespace corvane::config {
namespace {

uint64_t saturating_product(uint64_t a, uint64_t b) {
    uint64_t product;
    if (__builtin_mul_overflow(a, b, &product)) return std::numeric_limits<uint64_t>::max();
    return product;
}

}  // namespace

StepResult check_cache_size(const Config& config, const CheckContext&) {
    const CacheConfig& cache = config.cache;
    if (cache.max_memory.bytes == 0)
        return config_validation("Cache max_memory must be greater than 0");
    if (cache.max_entry_size > cache.max_memory)
        return config_validation("Cache max_entry_size cannot exceed max_memory");
    return std::nullopt;
}

StepResult check_eviction_threshold(const Config& config, const CheckContext&) {
    if (config.cache.eviction.low_memory_threshold > 100)
        return config_validation("Cache eviction low_memory_threshold must be between 0 and 100");
    return std::nullopt;
}

StepResult check_pass_patterns(const Config& config, const CheckContext&) {
    const auto& patterns = config.cache.key.pass_patterns;
    for (size_t i = 0; i < patterns.size(); ++i) {
        if (StepResult failure = compile_validation_regex(
                patterns[i], "cache.key.pass_patterns[" + std::to_string(i) + "]"))
            return failure;
    }
    return std::nullopt;
}

StepResult check_memory_overhead(const Config& config, const CheckContext&) {
    const CacheConfig& cache = config.cache;
    const uint64_t max_entries = cache.max_entries;
    const uint64_t overhead = cache.min_entry_overhead.bytes;
    const uint64_t max_memory = cache.max_memory.bytes;
    // Only an operator's own `max_entries` is judged: the default is sized for
    // the default memory and never warns.
    if (max_entries == CacheConfig{}.max_entries || overhead == 0) return std::nullopt;
    const uint64_t product = saturating_product(max_entries, overhead);
    if (product <= max_memory) return std::nullopt;
    log_validation_warning("max_entries * min_entry_overhead (" + std::to_string(product) +
                               ") exceeds max_memory (" + std::to_string(max_memory) +
                               "). Not all entries may fit in memory at once.",
                           {{"max_entries", std::to_string(max_entries)},
                            {"min_entry_overhead", std::to_string(overhead)},
                            {"max_memory", std::to_string(max_memory)}});
    return std::nullopt;
}

StepResult check_removed_include_query(const Config& config, const CheckContext&) {
    if (config.cache.key.include_query) return std::nullopt;
    return config_validation(
        "The `include_query` option has been removed. Query parameters are always included in "
        "cache keys. Use "
        "`ignore_query_params` to exclude specific parameters, or set `normalize_query = false` to "
        "disable query "
        "normalization.");
}

}  // namespace corvane::config
