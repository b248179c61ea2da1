#include "config/validate/site_checks.hpp"

#include <unordered_set>

#include "config/engine/value.hpp"
#include "config/types/config.hpp"
#include "config/validate/backend_checks.hpp"
#include "config/validate/cache_scopes.hpp"
#include "config/validate/collectors.hpp"
#include "config/validate/director_checks.hpp"
#include "config/validate/hash_algorithm_check.hpp"

namespace corvane::config {
namespace {

constexpr std::string_view kSiteDirectorHint =
    " A site director uses only the backends declared in the same [[sites]] block (a global "
    "[[backends]] entry of "
    "that name is not used), so this member would never be added to the director. Declare the "
    "backend under "
    "[[sites.backends]] or remove it from the director.";

std::string with_full_stop(std::string text) {
    if (!text.ends_with('.')) text += '.';
    return text;
}

void collect_backends(const SiteConfig& site, const std::string& label, bool escape_hatch,
                      std::vector<std::string>& out) {
    std::unordered_set<std::string_view> names;
    for (const BackendConfig& backend : site.backends) {
        if (!names.insert(backend.name).second) {
            out.push_back(label + "Duplicate backend name: " + backend.name +
                          ". Site backends are registered as \"<site>:<name>\", so the later entry "
                          "would replace the "
                          "earlier one.");
        }
        for (std::string& problem : validate_backends(backend, escape_hatch))
            out.push_back(label + with_full_stop(std::move(problem)));
    }
}

void collect_directors(const SiteConfig& site, const std::string& label,
                       std::vector<std::string>& out) {
    BackendNames known;
    for (const BackendConfig& backend : site.backends) known.insert(backend.name);
    std::unordered_set<std::string_view> names;
    for (const DirectorConfig& director : site.directors) {
        if (!names.insert(director.name).second) {
            out.push_back(label + "Duplicate director name: " + director.name +
                          ". Site directors are registered as \"<site>:<name>\", so the later "
                          "entry would replace "
                          "the earlier one.");
        }
        for (std::string& problem : validate_directors(director, known)) {
            const bool unknown_member =
                problem.find("references unknown backend") != std::string::npos;
            out.push_back(label + with_full_stop(std::move(problem)) +
                          (unknown_member ? std::string(kSiteDirectorHint) : std::string()));
        }
    }
}

}  // namespace

std::vector<std::string> collect_site_problems(const std::vector<SiteConfig>& sites,
                                               bool escape_hatch) {
    std::vector<std::string> out;
    for (const SiteConfig& site : sites) {
        const std::string label = site_scope_label(site.site.name);
        collect_backends(site, label, escape_hatch, out);
        collect_directors(site, label, out);
        if (site.cache) {
            const CacheKeyConfig& key = site.cache->key;
            if (std::optional<std::string> refusal =
                    hash_algorithm_refusal(key.i_understand_collisions, key.hash_algorithm))
                out.push_back(label + with_full_stop(std::move(*refusal)) +
                              " In a site block the setting is [sites.cache.key].");
        }
    }
    return out;
}

StepResult check_sites(const Config& config, const CheckContext& ctx) {
    std::vector<std::string> problems =
        collect_site_problems(config.sites, insecure_tls_escape_hatch(ctx.env));
    if (problems.empty()) return std::nullopt;
    return config_validation(problems.front());
}

Findings insecure_site_backend_findings(const std::vector<SiteConfig>& sites,
                                        const EnvLookup& env) {
    Findings out;
    for (const SiteConfig& site : sites) {
        for (const BackendConfig& backend : site.backends) {
            if (!backend.tls_insecure) continue;
            if (insecure_tls_escape_hatch(env) || backend.i_understand_insecure_tls)
                out.push_back(
                    insecure_backend_tls_finding(site_scope_label(site.site.name), backend, env));
        }
    }
    return out;
}

Findings collect_insecure_backend_tls_warnings(const Config& config, const EnvLookup& env) {
    return insecure_site_backend_findings(config.sites, env);
}

}  // namespace corvane::config
