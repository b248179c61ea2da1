#pragma once
// `[cache.bot_ttl]`: how long the cache keeps serving entries to crawlers, as
// a default TTL and an ordered list of rules, each a pattern and a TTL.
//
// A rule's compiled pattern is derived after loading (see
// config/types/cache/pattern_compile.hpp): it is no configuration key (a file
// naming it is refused as an unknown field), is never written and takes no
// part in `==`.
#include <memory>
#include <string>
#include <vector>

#include "config/engine/duration.hpp"
#include "config/engine/record_fwd.hpp"

namespace re2 {
class RE2;
}

namespace corvane::config {

// A fresh list of the five fallback patterns ("bot", "crawler", "spider",
// "slurp", "archiver"). They are kept as written and never compiled.
std::vector<std::string> default_bot_fallback_patterns();

struct BotTtlRule {
    std::string pattern;  // a regular expression, as written
    Duration ttl;

    // Derived: `pattern` compiled to match without regard to letter case.
    std::shared_ptr<const re2::RE2> compiled_pattern;

    friend bool operator==(const BotTtlRule& a, const BotTtlRule& b);
    static const Record<BotTtlRule>& record();
};

struct BotTtlConfig {
    bool enabled = false;
    Duration default_ttl = Duration::from_secs(3600);
    std::vector<BotTtlRule> rules;
    std::vector<std::string> fallback_patterns = default_bot_fallback_patterns();

    friend bool operator==(const BotTtlConfig&, const BotTtlConfig&) = default;
    static const Record<BotTtlConfig>& record();
};

// The longest of `default_ttl` and every rule's `ttl` (seconds first, then
// nanoseconds): what the emergency retention must cover while the policy
// still wants crawler entries kept.
Duration longest_bot_ttl(const BotTtlConfig& bot_ttl);

}  // namespace corvane::config
