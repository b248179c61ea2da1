#include "config/validate/access_checks.hpp"

#include <unordered_set>

#include "config/engine/regex_check.hpp"
#include "config/types/config.hpp"

namespace corvane::config {
namespace {

StepResult check_rule(const RateLimitRule& rule, size_t i) {
    const std::string rule_name = "Rate limit rule " + std::to_string(i);
    if (rule.limit == 0) return config_validation(rule_name + " limit must be greater than 0");
    // A window counts in whole seconds: anything under one second is zero.
    if (rule.window.secs == 0)
        return config_validation(rule_name + " window must be greater than 0");
    const RateLimitMatcher& match = rule.match;
    if (match.path_regex) {
        const std::string label = "rate_limit.rules[" + std::to_string(i) + "].matcher.path_regex";
        if (StepResult failure = compile_validation_regex(*match.path_regex, label)) return failure;
    }
    // `methods` and the header conditions do not count as a matcher.
    if (!match.path_prefix && !match.path_regex && !match.method)
        return config_validation(rule_name + " must have at least one matcher");
    return std::nullopt;
}

}  // namespace

StepResult check_rate_limits(const Config& config, const CheckContext&) {
    if (!config.rate_limit || !config.rate_limit->enabled) return std::nullopt;
    const RateLimitConfig& limits = *config.rate_limit;
    if (limits.default_limit == 0)
        return config_validation("Rate limit default_limit must be greater than 0");
    if (limits.default_window.secs == 0)
        return config_validation("Rate limit default_window must be greater than 0");
    for (size_t i = 0; i < limits.rules.size(); ++i)
        if (StepResult failure = check_rule(limits.rules[i], i)) return failure;
    return std::nullopt;
}

StepResult check_acls(const Config& config, const CheckContext&) {
    std::unordered_set<std::string_view> names;
    for (const AclConfig& acl : config.acls) {
        if (!names.insert(acl.name).second)
            return config_validation("Duplicate ACL name: " + acl.name);
        if (acl.name.empty()) return config_validation("ACL name cannot be empty");
        if (acl.ranges.empty())
            return config_validation("ACL '" + acl.name + "' must have at least one range");
    }
    return std::nullopt;
}

}  // namespace corvane::config
