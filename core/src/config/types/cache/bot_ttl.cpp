/*
 * Supplies the field tables through which the configuration engine reads, writes and compares the
 * bot TTL settings, plus two helpers: the default fallback pattern list and the longest TTL the
 * policy can ask for. Each record() builds its table once in a function-local static that every
 * caller shares. A rule's two fields are required, while the config's four fields are optional, so
 * absent keys keep the struct defaults.
 */
#include "config/types/cache/bot_ttl.hpp"

#include <algorithm>

#include "config/engine/record.hpp"

namespace corvane::config {

std::vector<std::string> default_bot_fallback_patterns() {
    return {"bot", "crawler", "spider", "slurp", "archiver"};
}

// Delegates to same_fields, which keeps the derived compiled_pattern out of the comparison.
bool operator==(const BotTtlRule& a, const BotTtlRule& b) { return same_fields(a, b); }

const Record<BotTtlRule>& BotTtlRule::record() {
    static const Record<BotTtlRule> r = Record<BotTtlRule>("BotTtlRule")
                                            .field("pattern", &BotTtlRule::pattern)
                                            .required()
                                            .field("ttl", &BotTtlRule::ttl)
                                            .required();
    return r;
}

// A non-empty `rules` list is written as an array of tables after the
// table's own keys; an empty one as `rules = []` among them.
const Record<BotTtlConfig>& BotTtlConfig::record() {
    static const Record<BotTtlConfig> r =
        Record<BotTtlConfig>("BotTtlConfig")
            .field("enabled", &BotTtlConfig::enabled)
            .field("default_ttl", &BotTtlConfig::default_ttl)
            .field("rules", &BotTtlConfig::rules)
            .field("fallback_patterns", &BotTtlConfig::fallback_patterns);
    return r;
}

Duration longest_bot_ttl(const BotTtlConfig& bot_ttl) {
    Duration longest = bot_ttl.default_ttl;
    // With no rules the result is default_ttl itself. Example: default 1h with rules of 2h and 30m
    // gives 2h. Duration ordering checks seconds first, so {7200, 1} beats 7200 s.
    for (const BotTtlRule& rule : bot_ttl.rules) longest = std::max(longest, rule.ttl);
    return longest;
}

}  // namespace corvane::config
