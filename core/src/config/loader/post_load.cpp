#include "config/loader/post_load.hpp"

#include <string>
#include <vector>

#include "config/engine/record.hpp"
#include "config/loader/emergency_retention.hpp"
#include "config/loader/known_hosts.hpp"
#include "config/types/cache/pattern_compile.hpp"
#include "config/types/config.hpp"

namespace corvane::config {
namespace {

std::optional<ConfigError> compile_cache_table(std::string_view prefix, CacheConfig& cache) {
    std::optional<std::string> error = compile_cache_key_patterns(cache.key);
    if (!error) error = compile_bot_ttl_patterns(cache.bot_ttl.rules);
    if (error) return config_validation(std::string(prefix) + *error);
    return std::nullopt;
}

// The sites are still held as the value trees they were read as: a site's
// name, host names and own cache table are taken from them here. An entry is
// a table (`site`, `cache`, ...) or an array of the same values in order; its
// `site` likewise (`name`, `server_name` or `domains`, ...). A cache table
// that does not read as `CacheConfig` is passed over.
struct FreeFormSite {
    std::string name = "default";
    std::vector<std::string> server_names;
    std::optional<CacheConfig> cache;
};

const Value* entry_value(const Value& v, std::string_view key, size_t position) {
    if (v.is_table()) return v.find(key);
    if (v.is_array() && position < v.items().size()) return &v.items()[position];
    return nullptr;
}

FreeFormSite free_form_site(const Value& entry) {
    FreeFormSite site;
    if (const Value* info = entry_value(entry, "site", 0)) {
        if (const Value* name = entry_value(*info, "name", 0); name && name->is_string()) site.name = name->as_string();
        const Value* names = entry_value(*info, "server_name", 1);
        if (!names && info->is_table()) names = info->find("domains");
        if (names && names->is_array())
            for (const Value& n : names->items())
                if (n.is_string()) site.server_names.push_back(n.as_string());
    }
    if (const Value* cache = entry_value(entry, "cache", 1)) {
        if (ReadResult<CacheConfig> read = read_toml<CacheConfig>(*cache)) site.cache = std::move(*read);
    }
    return site;
}

}  // namespace

std::optional<ConfigError> apply_site_cache_steps(std::string_view site_name, CacheConfig& cache) {
    return compile_cache_table("site '" + std::string(site_name) + "': ", cache);
}

void copy_host_aliases(CacheConfig& cache) { cache.key.poisoning_host_aliases = cache.poisoning.host_aliases; }

std::optional<ConfigError> apply_post_load_steps(CacheConfig& cache, std::span<const SiteView> sites) {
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
    std::vector<FreeFormSite> sites;
    sites.reserve(config.sites.size());
    for (const Value& entry : config.sites) sites.push_back(free_form_site(entry));
    std::vector<SiteView> views;
    views.reserve(sites.size());
    for (FreeFormSite& site : sites)
        views.push_back(SiteView{site.name, site.server_names, site.cache ? &*site.cache : nullptr});
    return apply_post_load_steps(config.cache, views);
}

}  // namespace corvane::config
