#include "config/validate/cache_sections.hpp"

#include "config/engine/value.hpp"
#include "config/types/config.hpp"

namespace corvane::config {

StepResult check_hit_for_pass(std::string_view prefix, const CacheConfig& cache) {
    if (!cache.hit_for_pass) return std::nullopt;
    // A table at its defaults counts as not set.
    const RefreshNegativeCacheConfig defaults;
    if (cache.refresh_negative_cache != defaults && *cache.hit_for_pass != defaults) {
        return config_validation(
            std::string(prefix) +
            "[cache.hit_for_pass] and [cache.refresh_negative_cache] are both set. They are the "
            "same setting — [cache.hit_for_pass] is its deprecated 1.7 name. Keep only "
            "[cache.refresh_negative_cache].");
    }
    log_validation_warning(
        std::string(prefix) +
        "[cache.hit_for_pass] is deprecated and will be removed after 1.8; rename it to "
        "[cache.refresh_negative_cache] (same fields, same behaviour).");
    return std::nullopt;
}

StepResult check_cache_sections(const Config& config, const CheckContext&) {
    if (StepResult r = check_hit_for_pass("", config.cache)) return r;
    for (const SiteConfig& site : config.sites) {
        if (!site.cache) continue;
        if (StepResult r =
                check_hit_for_pass("[[sites]] " + quote_debug(site.site.name) + ": ", *site.cache))
            return r;
    }
    return std::nullopt;
}

}  // namespace corvane::config
