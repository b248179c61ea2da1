#pragma once
// The `[rules]` table: request rules and response rules, each list in the
// order of the file (nothing sorts by priority or drops a disabled rule).
//
//   for (const RequestRule& rule : config.rules.request)
//       if (const auto* a = std::get_if<ComplexRequestAction>(&rule.action); a && a->backend) ...
#include <cstdint>
#include <string>
#include <vector>

#include "config/engine/record_fwd.hpp"
#include "config/types/rule_actions.hpp"
#include "config/types/rule_match.hpp"

namespace corvane::config {

struct RequestRule {
    std::string name;
    MatchCondition match;
    RequestAction action;
    uint32_t priority = 100;
    bool enabled = true;

    static const Record<RequestRule>& record();
};

struct ResponseRule {
    std::string name;
    MatchCondition match;
    ResponseAction action;
    uint32_t priority = 100;
    bool enabled = true;

    static const Record<ResponseRule>& record();
};

struct RulesConfig {
    std::vector<RequestRule> request;
    std::vector<ResponseRule> response;

    static const Record<RulesConfig>& record();
};

}  // namespace corvane::config
