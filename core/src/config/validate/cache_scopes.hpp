#pragma once
// The cache configurations that scoped checks visit, each with the label
// written in front of its findings: the global `[cache]` with an empty label,
// then every `[[sites]]` entry that has its own cache table, in site order.
//
//   for (const CacheScope& s : collect_cache_scopes(config))
//       if (s.cache->key.normalize_array_exclude) out.push_back(s.label + "...");
#include <string>
#include <string_view>
#include <vector>

namespace corvane::config {

struct CacheConfig;
struct Config;

struct CacheScope {
    std::string label;         // "" or "[[sites]] \"{name}\": "
    std::string_view name;     // "" for the global cache, else the site's name
    const CacheConfig* cache;  // points into the configuration
};

std::vector<CacheScope> collect_cache_scopes(const Config& config);

// "[[sites]] \"{name}\": ", the name quoted and escaped.
std::string site_scope_label(std::string_view site_name);

}  // namespace corvane::config
