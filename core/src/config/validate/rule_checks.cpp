#include "config/validate/rule_checks.hpp"

#include <unordered_set>

#include "config/engine/regex_check.hpp"
#include "config/types/config.hpp"
#include "util/ip_addr.hpp"

namespace corvane::config {
namespace {

using NameSet = std::unordered_set<std::string_view>;

struct KnownNames {
    NameSet backends, directors, acls;
};

// Top-level entries first, then every site's own, by their bare names.
KnownNames known_names(const Config& config) {
    KnownNames names;
    for (const BackendConfig& b : config.backends) names.backends.insert(b.name);
    for (const DirectorConfig& d : config.directors) names.directors.insert(d.name);
    for (const SiteConfig& site : config.sites) {
        for (const BackendConfig& b : site.backends) names.backends.insert(b.name);
        for (const DirectorConfig& d : site.directors) names.directors.insert(d.name);
    }
    for (const AclConfig& a : config.acls) names.acls.insert(a.name);
    return names;
}

StepResult check_routing(size_t index, const RequestRule& rule, const KnownNames& names) {
    const auto* action = std::get_if<ComplexRequestAction>(&rule.action);
    if (!action) return std::nullopt;
    const std::string prefix =
        "rules.request[" + std::to_string(index) + "] ('" + rule.name + "') references unknown ";
    if (action->backend && !names.backends.contains(*action->backend) &&
        !names.directors.contains(*action->backend))
        return config_validation(prefix + "backend: " + *action->backend);
    if (action->director && !names.directors.contains(*action->director))
        return config_validation(prefix + "director: " + *action->director);
    return std::nullopt;
}

bool is_address_or_network(std::string_view entry) {
    return IpNetwork::parse(entry).has_value() || IpAddr::parse(entry).has_value();
}

StepResult check_match_conditions(const std::string& label, const MatchCondition& match,
                                  const NameSet& acls) {
    const std::pair<std::string_view, const std::optional<std::vector<std::string>>*> lists[] = {
        {"client_ip", &match.client_ip}, {"not_client_ip", &match.not_client_ip}};
    for (const auto& [key, list] : lists) {
        if (!*list) continue;
        for (const std::string& entry : **list)
            if (!is_address_or_network(entry))
                return config_validation(label + ".match." + std::string(key) + ": '" + entry +
                                         "' is neither an IP address nor a CIDR network");
    }
    const std::pair<std::string_view, const std::optional<std::string>*> names[] = {
        {"acl", &match.acl}, {"not_acl", &match.not_acl}};
    for (const auto& [key, name] : names)
        if (*name && !acls.contains(**name))
            return config_validation(label + ".match." + std::string(key) +
                                     ": no [[acls]] entry is named '" + **name + "'");
    return std::nullopt;
}

StepResult check_header_matches(const std::string& label, std::string_view key,
                                const std::map<std::string, StringMatch>& headers) {
    for (const auto& [name, value] : headers)
        if (StepResult failure =
                check_string_match(value, label + ".match." + std::string(key) + "[" + name + "]"))
            return failure;
    return std::nullopt;
}

// The match checks of one rule, `label` being "rules.request[i]" or
// "rules.response[i]".
StepResult check_rule_match(const std::string& label, const MatchCondition& match,
                            const NameSet& acls) {
    if (StepResult failure = check_match_conditions(label, match, acls)) return failure;
    if (match.path)
        if (StepResult failure = check_string_match(*match.path, label + ".match.path"))
            return failure;
    if (match.host)
        if (StepResult failure = check_string_match(*match.host, label + ".match.host"))
            return failure;
    if (StepResult failure = check_header_matches(label, "header", match.header)) return failure;
    return check_header_matches(label, "not_header", match.not_header);
}

template <class Rule>
StepResult check_rule_matches(std::string_view list, const std::vector<Rule>& rules,
                              const NameSet& acls) {
    for (size_t i = 0; i < rules.size(); ++i)
        if (StepResult failure = check_rule_match(std::string(list) + "[" + std::to_string(i) + "]",
                                                  rules[i].match, acls))
            return failure;
    return std::nullopt;
}

bool tests_client(const MatchCondition& match) {
    return match.client_ip || match.not_client_ip || match.acl || match.not_acl;
}

constexpr std::string_view kClientConditionWarning =
    "response rule has a client_ip or acl condition: it is evaluated against the requesting peer "
    "and does not "
    "apply to background refreshes, which have no client. Use a request rule if the decision must "
    "hold for every "
    "store.";

}  // namespace

std::optional<std::string> plain_match_regex(std::string_view text) {
    if (text.empty()) return std::nullopt;
    if (text.starts_with('^') || text.ends_with('$')) return std::string(text);
    const bool pattern = text.find(".*") != std::string_view::npos ||
                         text.find(".+") != std::string_view::npos ||
                         text.find_first_of("|[(") != std::string_view::npos;
    if (!pattern) return std::nullopt;
    return "^(?:" + std::string(text) + ")$";
}

StepResult check_string_match(const StringMatch& value, std::string_view label) {
    if (const auto* table = std::get_if<StringPattern>(&value))
        return compile_validation_regex(table->pattern, label);
    if (auto regex = plain_match_regex(std::get<std::string>(value)))
        return compile_validation_regex(*regex, label);
    return std::nullopt;
}

StepResult check_rules(const Config& config, const CheckContext&) {
    const KnownNames names = known_names(config);
    // Every routing reference before any match, so a bad route in a later
    // rule is reported ahead of a bad pattern in an earlier one.
    for (size_t i = 0; i < config.rules.request.size(); ++i)
        if (StepResult failure = check_routing(i, config.rules.request[i], names)) return failure;
    if (StepResult failure = check_rule_matches("rules.request", config.rules.request, names.acls))
        return failure;
    for (const ResponseRule& rule : config.rules.response)
        if (tests_client(rule.match))
            log_validation_warning(kClientConditionWarning, {{"rule", rule.name}});
    return check_rule_matches("rules.response", config.rules.response, names.acls);
}

}  // namespace corvane::config
