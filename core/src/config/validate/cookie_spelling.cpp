// Cookie names that differ from a well-known cookie only by letter case:
// cookie names are case-sensitive, so such an entry never matches.
#include <array>
#include <string>

#include "config/engine/value.hpp"
#include "config/types/config.hpp"
#include "config/validate/collectors.hpp"
#include "util/ascii_case.hpp"

namespace corvane::config {
namespace {

constexpr std::array<std::string_view, 2> kWellKnownCookies = {"PHPSESSID", "X-Magento-Vary"};

void check_name(const std::string& label, std::string_view name, FindingTexts& out) {
    for (std::string_view canonical : kWellKnownCookies) {
        if (name == canonical || !ascii::equal_ignoring_case(name, canonical)) continue;
        out.push_back(label + ": configured cookie " + quote_debug(name) +
                      " differs only by case from " + quote_debug(canonical) +
                      "; cookie names are case-sensitive. Verify the exact name set by the origin "
                      "before enabling "
                      "caching. This warning does not rewrite the configured name.");
    }
}

void check_list(const std::string& prefix, const std::vector<std::string>& names,
                FindingTexts& out) {
    for (size_t i = 0; i < names.size(); ++i)
        check_name(prefix + "[" + std::to_string(i) + "]", names[i], out);
}

// `[commerce.graphql]` and `[commerce.rest]` cookie lists; the table is
// free-form, so anything not shaped as expected is skipped.
void check_commerce(const Value& commerce, FindingTexts& out) {
    if (!commerce.is_table()) return;
    for (std::string_view section : {"graphql", "rest"}) {
        const Value* table = commerce.find(section);
        if (!table || !table->is_table()) continue;
        for (std::string_view key : {"auth_variant_cookies", "cache_key_cookies"}) {
            const Value* list = table->find(key);
            if (!list || !list->is_array()) continue;
            for (size_t i = 0; i < list->items().size(); ++i) {
                const Value& item = list->items()[i];
                if (!item.is_string()) continue;
                check_name("[commerce." + std::string(section) + "]." + std::string(key) + "[" +
                               std::to_string(i) + "]",
                           item.as_string(), out);
            }
        }
    }
}

}  // namespace

FindingTexts collect_cookie_spelling_warnings(const Config& config) {
    FindingTexts out;
    check_list("[cache.key].vary_cookies", config.cache.key.vary_cookies, out);
    for (const SiteConfig& site : config.sites) {
        if (site.cache)
            check_list("site " + site.site.name + ": [cache.key].vary_cookies",
                       site.cache->key.vary_cookies, out);
    }
    if (config.commerce) check_commerce(*config.commerce, out);
    return out;
}

}  // namespace corvane::config
