#include "config/types/cache/pattern_compile.hpp"

#include <re2/re2.h>

#include <memory>
#include <set>
#include <variant>

#include "config/engine/regex_engine.hpp"
#include "config/types/cache/bot_ttl.hpp"
#include "config/types/cache/key.hpp"
#include "util/ascii_case.hpp"

namespace corvane::config {
namespace {

// The compiled expression, or RE2's own error text, under RE2's default
// limits. The checks hold these patterns to the engine limits and name the
// key in their refusal; refusing a kept pattern here first would change it.
std::variant<std::shared_ptr<const re2::RE2>, std::string> compile(const std::string& pattern) {
    RE2::Options options;
    options.set_log_errors(false);
    std::shared_ptr<const re2::RE2> re = compile_lean(pattern, options);
    if (!re->ok()) return re->error();
    return re;
}

}  // namespace

std::optional<std::string> compile_cache_key_patterns(CacheKeyConfig& key) {
    std::vector<std::shared_ptr<const re2::RE2>> compiled;
    compiled.reserve(key.pass_patterns.size());
    for (const std::string& pattern : key.pass_patterns) {
        auto re = compile(pattern);
        if (auto* error = std::get_if<std::string>(&re))
            return "Invalid pass_pattern regex '" + pattern + "': " + *error;
        const std::string key = "cache.key.pass_patterns[" + std::to_string(compiled.size()) + "]";
        if (auto over = charge_regex_budget(*std::get<0>(re), key)) return over;
        compiled.push_back(std::get<0>(std::move(re)));
    }
    std::set<std::string> cookies;
    for (const std::string& name : key.bypass_cookies) cookies.insert(ascii::lowered(name));
    key.compiled_pass_patterns = std::move(compiled);
    key.bypass_cookies_lower = std::move(cookies);
    return std::nullopt;
}

std::optional<std::string> compile_bot_ttl_patterns(std::vector<BotTtlRule>& rules) {
    for (size_t i = 0; i < rules.size(); ++i) {
        BotTtlRule& rule = rules[i];
        auto re = compile("(?i)" + rule.pattern);
        if (auto* error = std::get_if<std::string>(&re))
            return "Invalid bot TTL regex pattern '" + rule.pattern + "': " + *error;
        if (auto over = charge_regex_budget(
                *std::get<0>(re), "cache.bot_ttl.rules[" + std::to_string(i) + "].pattern"))
            return over;
        rule.compiled_pattern = std::get<0>(std::move(re));
    }
    return std::nullopt;
}

}  // namespace corvane::config
