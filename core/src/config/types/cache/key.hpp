#pragma once
// `[cache.key]`: how the proxy forms a request's cache key (digest, query
// string, Vary headers, cookies, the per-parameter schema) and which requests
// pass or bypass the cache.
//
// Three members after the keys are derived after loading: they are no
// configuration keys (a file naming one is refused as an unknown field), are
// never written and take no part in `==`.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "config/engine/record_fwd.hpp"
#include "config/types/cache/hash_algorithm.hpp"
#include "config/types/cache/query_params.hpp"

namespace re2 {
class RE2;
}

namespace corvane::config {

struct CacheKeyConfig {
    HashAlgorithm hash_algorithm = HashAlgorithm::Sha256;
    uint64_t max_raw_key_length = 256;
    bool include_query = true;
    bool normalize_query = true;
    std::vector<std::string> vary_headers = {"Accept-Encoding"};
    std::vector<std::string> vary_cookies;
    bool honor_vary = true;
    uint64_t max_vary_variants = 128;
    std::vector<std::string> ignore_query_params;
    std::map<std::string, QueryParamSchema> params;                   // byte order of the names
    std::optional<std::vector<std::string>> normalize_array_exclude;  // presence alone is reported
    uint64_t max_array_values = 256;
    std::vector<std::string> bypass_cookies;
    std::vector<std::string> bypass_query_params;
    std::vector<std::string> pass_paths;
    std::vector<std::string> pass_patterns;  // regular expressions, as written
    bool normalize_path = true;
    bool cache_with_cookies = false;
    bool cache_with_authorization = false;
    bool ignore_client_cache_control = true;
    bool ignore_set_cookie_when_public = false;
    bool shared_cache_requires_explicit_freshness = true;
    bool pass_unknown_accept_encoding = false;
    bool i_understand_collisions = false;  // acknowledges a non-cryptographic hash_algorithm

    // Derived: one compiled expression per `pass_patterns` entry, in order.
    std::vector<std::shared_ptr<const re2::RE2>> compiled_pass_patterns;
    // Derived: `bypass_cookies` folded to ASCII lower case.
    std::set<std::string> bypass_cookies_lower;
    // Derived: a copy of the same cache table's `[cache.poisoning].host_aliases`.
    std::map<std::string, std::string> poisoning_host_aliases;

    friend bool operator==(const CacheKeyConfig& a, const CacheKeyConfig& b);
    static const Record<CacheKeyConfig>& record();
};

}  // namespace corvane::config
