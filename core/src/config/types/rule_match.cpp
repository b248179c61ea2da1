/*
 * Builds the records for a rule's match block and for the table form of a string match. The match
 * record hands its condition values to untagged codecs. Each value is tried against the variant's
 * alternatives in order, and a value that fits none fails with only the variant's name. Both
 * records are function-local statics built on first use.
 */
#include "config/types/rule_match.hpp"

#include "config/engine/record.hpp"
#include "config/engine/union_codecs.hpp"

namespace corvane::config {

// A pattern table is only a table: an array never fits this shape.
const Record<StringPattern>& StringPattern::record() {
    // `pattern` is required, so `{ ignore_case = true }` fits no `StringMatch` shape. Extra keys
    // such as `note` are dropped rather than refused, but a non-boolean `ignore_case` still fails.
    static const Record<StringPattern> r = Record<StringPattern>("StringPattern")
                                               .field("pattern", &StringPattern::pattern)
                                               .required()
                                               .field("ignore_case", &StringPattern::ignore_case)
                                               .ignore_unknown_keys()
                                               .no_array_form();
    return r;
}

// The registration order is also the positional order of the array form. For example, `[true,
// "/p", "GET", ...]` sets `all`, then `path`, then `method`, with `status` eleventh.
const Record<MatchCondition>& MatchCondition::record() {
    using codecs::map;
    using codecs::optional;
    // One codec serves `path`, `host` and both header maps, so a bad value in any of them is
    // reported under the `StringMatch` name.
    const auto string_match = untagged<StringMatch>("StringMatch");
    static const Record<MatchCondition> r =
        Record<MatchCondition>("MatchCondition")
            .field("all", &MatchCondition::all)
            .field("path", &MatchCondition::path, optional(string_match))
            .defaulted()
            .field("method", &MatchCondition::method,
                   optional(untagged<MethodMatch>("MethodMatch")))
            .defaulted()
            .field("host", &MatchCondition::host, optional(string_match))
            .defaulted()
            .field("header", &MatchCondition::header, map(string_match))
            .field("not_header", &MatchCondition::not_header, map(string_match))
            .field("client_ip", &MatchCondition::client_ip)
            .defaulted()
            .field("not_client_ip", &MatchCondition::not_client_ip)
            .defaulted()
            .field("acl", &MatchCondition::acl)
            .defaulted()
            .field("not_acl", &MatchCondition::not_acl)
            .defaulted()
            .field("status", &MatchCondition::status,
                   optional(untagged<StatusMatch>("StatusMatch")))
            .defaulted();
    return r;
}

}  // namespace corvane::config
