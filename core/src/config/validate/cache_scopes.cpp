#include "config/validate/cache_scopes.hpp"

#include "config/engine/value.hpp"
#include "config/types/config.hpp"

namespace corvane::config {

std::string site_scope_label(std::string_view site_name) {
    return "[[sites]] " + quote_debug(site_name) + ": ";
}

std::vector<CacheScope> collect_cache_scopes(const Config& config) {
    std::vector<CacheScope> scopes;
    scopes.push_back({"", {}, &config.cache});
    for (const SiteConfig& site : config.sites) {
        if (site.cache)
            scopes.push_back({site_scope_label(site.site.name), site.site.name, &*site.cache});
    }
    return scopes;
}

}  // namespace corvane::config
