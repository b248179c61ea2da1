#include "config/validate/unsupported_settings.hpp"

#include <string>
#include <vector>

#include "config/engine/enum_codec.hpp"
#include "config/engine/value.hpp"
#include "config/types/config.hpp"
#include "config/validate/cache_scopes.hpp"
#include "config/validate/problem_list.hpp"
#include "util/ascii_case.hpp"

namespace corvane::config {
namespace {

void cache_scope_problems(const CacheScope& scope, std::vector<std::string>& out) {
    const CacheConfig& cache = *scope.cache;
    if (cache.eviction.policy != EvictionPolicy::Lru) {
        out.push_back(
            scope.label + "[cache.eviction].policy = \"" +
            std::string(enum_name(cache.eviction.policy)) +
            "\" is not implemented in this build — eviction is always LRU. Supported: \"lru\".");
    }
    if (!ascii::equal_ignoring_case(cache.tags.engine, "standard")) {
        out.push_back(
            scope.label + "[cache.tags].engine = " + quote_debug(cache.tags.engine) +
            " is not implemented in this build — the standard tag store is always used and "
            "[cache.tags.bitmap] is unread. Supported: \"standard\".");
    }
}

std::string hash_key_text(const HashKey& key) {
    if (std::holds_alternative<HashOnClientIp>(key)) return "\"client_ip\"";
    if (std::holds_alternative<HashOnUrl>(key)) return "\"url\"";
    if (const auto* h = std::get_if<HashOnHeader>(&key))
        return "{ header = " + quote_debug(h->value) + " }";
    return "{ cookie = " + quote_debug(std::get<HashOnCookie>(key).value) + " }";
}

void director_problems(std::string_view label, const std::vector<DirectorConfig>& directors,
                       std::vector<std::string>& out) {
    for (const DirectorConfig& d : directors) {
        const auto* hash = std::get_if<HashStrategy>(&d.strategy);
        if (!hash) continue;
        out.push_back(std::string(label) + "[[directors]] " + quote_debug(d.name) +
                      ": strategy = { hash = { key = " + hash_key_text(hash->key) +
                      " } } is not implemented in this build — requests are not hashed to a "
                      "backend (they are spread "
                      "round-robin). Supported: \"round_robin\", \"random\", \"fallback\".");
    }
}

}  // namespace

StepResult check_unsupported_settings(const Config& config, const CheckContext&) {
    std::vector<std::string> problems;
    for (const CacheScope& scope : collect_cache_scopes(config))
        cache_scope_problems(scope, problems);
    const PriorityMode mode = config.refresh.rate_limit.priority_mode;
    if (mode != PriorityMode::Fifo) {
        problems.push_back("[refresh.rate_limit].priority_mode = \"" +
                           std::string(enum_name(mode)) +
                           "\" is not implemented in this build — background refreshes always run "
                           "in arrival order. "
                           "Supported: \"fifo\".");
    }
    if (config.tls && config.tls->ocsp_stapling && config.tls->ocsp_stapling->enabled) {
        problems.push_back(
            "[tls.ocsp_stapling].enabled = true is not implemented in this build — no OCSP "
            "response is fetched or "
            "stapled, so clients receive none. Supported: enabled = false (or remove "
            "[tls.ocsp_stapling]).");
    }
    director_problems("", config.directors, problems);
    for (const SiteConfig& site : config.sites)
        director_problems(site_scope_label(site.site.name), site.directors, problems);
    return refuse_problems("setting(s) select behaviour this engine does not have", problems);
}

}  // namespace corvane::config
