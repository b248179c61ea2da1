/*
 * Builds the records for the `[rules]` table and its two kinds of rule. One helper registers the
 * five keys both rule kinds share, varying only the action's variant type and name. Each record is
 * a function-local static built on its first call.
 */
#include "config/types/rules.hpp"

#include "config/engine/record.hpp"
#include "config/engine/union_codecs.hpp"

namespace corvane::config {
namespace {

// The five keys both rule records share; they differ only in their action.
template <class Rule, class Action>
Record<Rule> rule_record(std::string name, std::string_view action_name) {
    // `name`, `match` and `action` are required, so an array form needs at least three elements.
    // `["r", {}]` fails with a length message. `priority` and `enabled` keep the struct defaults
    // of 100 and true.
    return Record<Rule>(std::move(name))
        .field("name", &Rule::name)
        .required()
        .field("match", &Rule::match)
        .required()
        .field("action", &Rule::action, untagged<Action>(action_name))
        .required()
        .field("priority", &Rule::priority)
        .field("enabled", &Rule::enabled);
}

}  // namespace

// The untagged name `RequestAction` is what appears in the error when an action fits no shape.
const Record<RequestRule>& RequestRule::record() {
    static const Record<RequestRule> r =
        rule_record<RequestRule, RequestAction>("RequestRule", "RequestAction");
    return r;
}

const Record<ResponseRule>& ResponseRule::record() {
    static const Record<ResponseRule> r =
        rule_record<ResponseRule, ResponseAction>("ResponseRule", "ResponseAction");
    return r;
}

// In the array form, the first element is the request list and the second the response list.
// `rules = [[]]` leaves the response list empty.
const Record<RulesConfig>& RulesConfig::record() {
    static const Record<RulesConfig> r = Record<RulesConfig>("RulesConfig")
                                             .field("request", &RulesConfig::request)
                                             .field("response", &RulesConfig::response);
    return r;
}

}  // namespace corvane::config
