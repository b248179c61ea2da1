#pragma once
// A rule's `match` block and the values its conditions take. The values are
// untagged: the shape of the value decides the alternative, tried in the
// order of the variant. Texts are stored as written; the checks compile the
// patterns and resolve the ACL names.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "config/engine/record_fwd.hpp"

namespace corvane::config {

// The table shape of a `StringMatch`; keys other than these two are dropped.
struct StringPattern {
    std::string pattern;
    bool ignore_case = false;

    static const Record<StringPattern>& record();
};

// A plain text, or a pattern table.
using StringMatch = std::variant<std::string, StringPattern>;
// One method, or a list of methods (possibly empty).
using MethodMatch = std::variant<std::string, std::vector<std::string>>;
// One status code, a list of codes (possibly empty), or a text.
using StatusMatch = std::variant<uint16_t, std::vector<uint16_t>, std::string>;

struct MatchCondition {
    bool all = false;
    std::optional<StringMatch> path;
    std::optional<MethodMatch> method;
    std::optional<StringMatch> host;
    std::map<std::string, StringMatch> header;
    std::map<std::string, StringMatch> not_header;
    // Addresses or networks, unchecked; an empty list is present.
    std::optional<std::vector<std::string>> client_ip;
    std::optional<std::vector<std::string>> not_client_ip;
    std::optional<std::string> acl;  // an `[[acls]]` entry's name
    std::optional<std::string> not_acl;
    std::optional<StatusMatch> status;

    static const Record<MatchCondition>& record();
};

}  // namespace corvane::config
