#pragma once
// Step 18 of the validator: the `[rules]` table. Routing references of the
// request rules first (backend and director names known to any table, a
// site's by its bare name), then the match conditions of every rule,
// disabled ones included: client networks, access-list names and the match
// values that are regular expressions. Response rules that test the client
// are logged, since background refreshes have no client.
#include <optional>
#include <string>
#include <string_view>

#include "config/types/rule_match.hpp"
#include "config/validate/step.hpp"

namespace corvane::config {

StepResult check_rules(const Config& config, const CheckContext& ctx);

// The text the engine compiles for a plain-text match value, or none when
// the value is a literal: a value starting with "^" or ending with "$" as
// written; one holding ".*", ".+", "|", "[" or "(" wrapped to match the
// whole value; anything else (the empty text too) is a literal.
std::optional<std::string> plain_match_regex(std::string_view text);

// Compiles the regular expression of one match value, if it has one.
// Failure: "Invalid regex in {label}: {engine's error}".
StepResult check_string_match(const StringMatch& value, std::string_view label);

}  // namespace corvane::config
