#pragma once
// The steps that derive settings after the merged document has been read.
// They run on every load, with or without the configuration checks, in this
// order; the first failure ends them (a validation error) and the load:
//   1. the top-level `[cache.key]` patterns, then the top-level bot-TTL rules;
//   2. each site with its own cache table, in order: the same two compiles,
//      their messages preceded by "site '{name}': ";
//   3. the top-level `known_hosts` from the sites' host names;
//   4. the top-level `emergency_retention` from the longest bot TTL;
//   5. each cache table's `host_aliases` copied into its key settings (the
//      top level first, then each site with its own cache table).
#include <optional>
#include <span>
#include <string_view>

#include "config/loader/site_view.hpp"
#include "util/core_error.hpp"

namespace corvane::config {

struct Config;
struct CacheConfig;

std::optional<ConfigError> apply_post_load_steps(Config& config);

// The same steps over the top-level cache table and the sites as views.
std::optional<ConfigError> apply_post_load_steps(CacheConfig& cache,
                                                 std::span<const SiteView> sites);

// Step 2 for one site: the key patterns, then the bot-TTL rules.
std::optional<ConfigError> apply_site_cache_steps(std::string_view site_name, CacheConfig& cache);

// Step 5 for one cache table: its key's `poisoning_host_aliases` becomes a
// copy of its `[cache.poisoning].host_aliases`.
void copy_host_aliases(CacheConfig& cache);

}  // namespace corvane::config
