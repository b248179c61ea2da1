#include "config/loader/post_load.hpp"

#include <string>
#include <vector>

#include "config/loader/emergency_retention.hpp"
#include "config/loader/known_hosts.hpp"
#include "config/types/cache/pattern_compile.hpp"
#include "config/types/config.hpp"
#include "config/types/site.hpp"

namespace corvane::config {
namespace {

std::optional<ConfigError> compile_cache_table(std::string_view prefix, CacheConfig& cache) {
    std::optional<std::string> error = compile_cache_key_patterns(cache.key);
    if (!error) error = compile_bot_ttl_patterns(cache.bot_ttl.rules);
    if (error) return config_validation(std::string(prefix) + *error);
    return std::nullopt;
}

}  // namespace

std::optional<ConfigError> apply_site_cache_steps(std::string_view site_name, CacheConfig& cache) {
    return compile_cache_table("site '" + std::string(site_name) + "': ", cache);
}

void copy_host_aliases(CacheConfig& cache) {
    cache.key.poisoning_host_aliases = cache.poisoning.host_aliases;
}

std::optional<ConfigError> apply_post_load_steps(CacheConfig& cache,
                                                 std::span<const SiteView> sites) {
    if (auto error = compile_cache_table("", cache)) return error;
    for (const SiteView& site : sites)
        if (site.cache)
            if (auto error = apply_site_cache_steps(site.name, *site.cache)) return error;
    populate_known_hosts(cache.poisoning, sites);
    derive_emergency_retention(cache);
    copy_host_aliases(cache);
    for (const SiteView& site : sites)
        if (site.cache) copy_host_aliases(*site.cache);
    return std::nullopt;
}

std::optional<ConfigError> apply_post_load_steps(Config& config) {
    std::vector<SiteView> views;
    views.reserve(config.sites.size());
    for (SiteConfig& site : config.sites)
        views.push_back(
            SiteView{site.site.name, site.site.server_name, site.cache ? &*site.cache : nullptr});
    return apply_post_load_steps(config.cache, views);
}

}  // namespace corvane::config
