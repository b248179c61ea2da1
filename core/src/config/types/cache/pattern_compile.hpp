#pragma once
// Compiling the regular expressions of a cache table after loading: the
// `[cache.key]` pass patterns (as written) and the `[cache.bot_ttl]` rule
// patterns (matching without regard to letter case). Both use RE2 with its
// default options and its own error logging off, so nothing reaches stderr.
// Each returns the first failure's message, or nothing on success; each
// compiled pattern is charged to the configuration's pattern budget, whose
// refusal is such a failure too.
#include <optional>
#include <string>
#include <vector>

namespace corvane::config {

struct CacheKeyConfig;
struct BotTtlRule;

// All or nothing: on success replaces `compiled_pass_patterns` and
// `bypass_cookies_lower` (the cookie names with A-Z folded to a-z); on
// failure ("Invalid pass_pattern regex '{}': {}") leaves the record as it was.
std::optional<std::string> compile_cache_key_patterns(CacheKeyConfig& key);

// Rule by rule in order, "(?i)" before each pattern. At the first failure
// ("Invalid bot TTL regex pattern '{}': {}", the pattern as written) the
// rules before it keep their new compiled pattern; it and the rest are
// unchanged.
std::optional<std::string> compile_bot_ttl_patterns(std::vector<BotTtlRule>& rules);

}  // namespace corvane::config
