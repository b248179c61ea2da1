// FindingTexts about `[[sites]]` blocks that share a name, and about warm
// restores that persistence cannot perform.
#include <string>
#include <unordered_set>

#include "config/engine/value.hpp"
#include "config/types/config.hpp"
#include "config/validate/collectors.hpp"

namespace corvane::config {

FindingTexts collect_duplicate_site_warnings(const Config& config) {
    FindingTexts out;
    std::unordered_set<std::string_view> seen;
    for (const SiteConfig& site : config.sites) {
        if (seen.insert(site.site.name).second) continue;
        out.push_back("[[sites]] " + quote_debug(site.site.name) +
                      ": more than one [[sites]] block has this name. Site backends and directors "
                      "are registered as "
                      "\"<site>:<name>\", so the blocks share one namespace and a backend or "
                      "director of the same name "
                      "in a later block replaces the earlier one. Give each site its own name.");
    }
    return out;
}

FindingTexts collect_persistence_recovery_warnings(const Config& config) {
    if (!config.persistence || !config.persistence->enabled || !config.persistence->load_on_startup)
        return {};
    return {
        "persistence.load_on_startup=true: warm restore refused: persisted entries lack durable "
        "invalidation "
        "history; start with an empty cache. Set load_on_startup=false and plan origin capacity "
        "for cold restarts; "
        "no supported file or Redis format proves purge ordering."};
}

}  // namespace corvane::config
