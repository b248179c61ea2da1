#include "config/types/cache/key.hpp"

#include "config/engine/enum_codec.hpp"
#include "config/engine/record.hpp"

namespace corvane::config {

bool operator==(const CacheKeyConfig& a, const CacheKeyConfig& b) { return same_fields(a, b); }

// `params` is left out of both outputs when empty, `normalize_array_exclude`
// when absent and `pass_unknown_accept_encoding` when false. The keys after
// `params` are plain, so the TOML writer places them before `[...params]`.
const Record<CacheKeyConfig>& CacheKeyConfig::record() {
    using K = CacheKeyConfig;
    static const Record<K> r =
        Record<K>("CacheKeyConfig")
            .field("hash_algorithm", &K::hash_algorithm)
            .field("max_raw_key_length", &K::max_raw_key_length)
            .field("include_query", &K::include_query)
            .field("normalize_query", &K::normalize_query)
            .field("vary_headers", &K::vary_headers)
            .field("vary_cookies", &K::vary_cookies)
            .field("honor_vary", &K::honor_vary)
            .field("max_vary_variants", &K::max_vary_variants)
            .field("ignore_query_params", &K::ignore_query_params)
            .field("params", &K::params)
            .omit_when_empty()
            .field("normalize_array_exclude", &K::normalize_array_exclude)
            .defaulted()
            .omit_when_unset()
            .field("max_array_values", &K::max_array_values)
            .field("bypass_cookies", &K::bypass_cookies)
            .field("bypass_query_params", &K::bypass_query_params)
            .field("pass_paths", &K::pass_paths)
            .field("pass_patterns", &K::pass_patterns)
            .field("normalize_path", &K::normalize_path)
            .field("cache_with_cookies", &K::cache_with_cookies)
            .field("cache_with_authorization", &K::cache_with_authorization)
            .field("ignore_client_cache_control", &K::ignore_client_cache_control)
            .field("ignore_set_cookie_when_public", &K::ignore_set_cookie_when_public)
            .field("shared_cache_requires_explicit_freshness",
                   &K::shared_cache_requires_explicit_freshness)
            .field("pass_unknown_accept_encoding", &K::pass_unknown_accept_encoding)
            .omit_when_false()
            .field("i_understand_collisions", &K::i_understand_collisions);
    return r;
}

}  // namespace corvane::config
