// FindingTexts about `[cache]` settings: a removed key still set, a bot TTL that
// outlives the retention window, and a tag limit too small for Magento's tag
// header.
#include <array>
#include <string>

#include "config/types/config.hpp"
#include "config/validate/cache_scopes.hpp"
#include "config/validate/collectors.hpp"
#include "util/ascii_case.hpp"

namespace corvane::config {
namespace {

// The tag headers read when `[cache.tags].headers` is not given, before
// `additional_headers`.
constexpr std::array<std::string_view, 5> kDefaultTagHeaders = {
    "X-Magento-Tags", "X-Cache-Tags", "Surrogate-Key", "Cache-Tag", "X-Drupal-Cache-Tags"};
constexpr uint64_t kMagentoTagsFloor = 200;

bool reads_magento_tags(const CacheTagConfig& tags) {
    auto is_magento = [](std::string_view h) {
        return ascii::equal_ignoring_case(h, "X-Magento-Tags");
    };
    if (tags.headers) {
        for (const std::string& h : *tags.headers)
            if (is_magento(h)) return true;
        return false;
    }
    for (std::string_view h : kDefaultTagHeaders)
        if (is_magento(h)) return true;
    for (const std::string& h : tags.additional_headers)
        if (is_magento(h)) return true;
    return false;
}

}  // namespace

FindingTexts collect_normalize_array_exclude_warnings(const Config& config) {
    FindingTexts out;
    for (const CacheScope& scope : collect_cache_scopes(config)) {
        if (!scope.cache->key.normalize_array_exclude) continue;
        out.push_back(scope.label +
                      "[cache.key].normalize_array_exclude has no effect since 1.8.0: query "
                      "parameters keep their "
                      "order and duplicates unless [cache.key.params] declares them a \"set\". "
                      "Remove it; to sort a "
                      "parameter's values, declare `<name> = { kind = \"set\" }`.");
    }
    return out;
}

FindingTexts collect_bot_ttl_retention_warnings(const Config& config) {
    const CacheConfig& cache = config.cache;
    if (!cache.bot_ttl.enabled || !cache.ban_lurker.enabled) return {};
    const Duration longest = longest_bot_ttl(cache.bot_ttl);
    const Duration retention = cache.emergency_retention;
    if (!(retention < longest)) return {};
    // Whole seconds of the difference, the fraction dropped.
    const uint64_t shortfall =
        longest.secs - retention.secs - (longest.nanos < retention.nanos ? 1 : 0);
    const std::string ttl = std::to_string(longest.secs);
    return {"[cache].emergency_retention (" + std::to_string(retention.secs) +
            "s) is shorter than the longest [cache.bot_ttl] TTL (" + ttl +
            "s). Bot-TTL serves entries PAST their grace window and the ban lurker reclaims those "
            "on every scan, so "
            "the policy stops holding once the retention window closes — " +
            std::to_string(shortfall) + "s early here. Set `emergency_retention = \"" + ttl +
            "s\"`, lower the bot TTL, or disable `[cache.ban_lurker]` and accept that past-grace "
            "entries linger "
            "until LRU pressure. `grace_period` does not make up the difference: it is a default "
            "an origin response "
            "can cut to nothing for any individual entry."};
}

FindingTexts collect_cache_tag_capacity_warnings(const Config& config) {
    FindingTexts out;
    for (const CacheScope& scope : collect_cache_scopes(config)) {
        const CacheTagConfig& tags = scope.cache->tags;
        if (tags.max_tags_per_entry >= kMagentoTagsFloor || !reads_magento_tags(tags)) continue;
        const std::string label = scope.label.empty() ? "global" : std::string(scope.name);
        out.push_back(label +
                      ": cache.tags.max_tags_per_entry=" + std::to_string(tags.max_tags_per_entry) +
                      " is below 200 with X-Magento-Tags enabled; responses above the limit are "
                      "served uncached. Size "
                      "this limit for category/search pages; tags are never silently discarded.");
    }
    return out;
}

}  // namespace corvane::config
