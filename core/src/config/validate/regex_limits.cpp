#include "config/validate/regex_limits.hpp"

#include <algorithm>

namespace corvane::config {
namespace {

// The index just past the character class that opens at `i` (a "["), or the
// end of the pattern when it is not closed (RE2 then reports it).
size_t skip_class(std::string_view p, size_t i) {
    ++i;
    if (i < p.size() && p[i] == '^') ++i;
    if (i < p.size() && p[i] == ']') ++i;  // a leading "]" is a member
    while (i < p.size()) {
        if (p[i] == '\\') {
            i += 2;
        } else if (p.substr(i, 2) == "[:") {
            const size_t end = p.find(":]", i + 2);
            i = end == std::string_view::npos ? i + 1 : end + 2;
        } else if (p[i] == ']') {
            return i + 1;
        } else {
            ++i;
        }
    }
    return p.size();
}

}  // namespace

size_t regex_group_depth(std::string_view p) {
    size_t depth = 0, deepest = 0;
    for (size_t i = 0; i < p.size();) {
        const char c = p[i];
        if (c == '\\') {
            if (p.substr(i, 2) == "\\Q") {
                const size_t end = p.find("\\E", i + 2);
                i = end == std::string_view::npos ? p.size() : end + 2;
            } else {
                i += 2;
            }
        } else if (c == '[') {
            i = skip_class(p, i);
        } else {
            if (c == '(') deepest = std::max(deepest, ++depth);
            if (c == ')' && depth > 0) --depth;
            ++i;
        }
    }
    return deepest;
}

std::optional<std::string> regex_nesting_error(std::string_view pattern) {
    if (regex_group_depth(pattern) <= kRegexMaxNesting) return std::nullopt;
    return "expression nests groups deeper than " + std::to_string(kRegexMaxNesting) + " levels";
}

}  // namespace corvane::config
