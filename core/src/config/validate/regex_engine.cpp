#include "config/validate/regex_engine.hpp"

#include <algorithm>

namespace corvane::config {
namespace {

// RE2's memory budget covers a compiled program and the lazy matcher's
// cache of it; a pattern and a combined set each get the size limit.
RE2::Options engine_options() {
    RE2::Options options;
    options.set_log_errors(false);
    options.set_max_mem(int64_t(kRegexSizeLimit));
    return options;
}

// The deepest group nesting of `pattern`: parentheses outside character
// classes, escaped ones not counted. RE2 itself sets no bound on nesting.
size_t group_depth(std::string_view pattern) {
    size_t depth = 0, deepest = 0;
    bool in_class = false;
    for (size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        if (c == '\\') {
            ++i;
        } else if (in_class) {
            if (c == ']') in_class = false;
        } else if (c == '[') {
            in_class = true;
            if (i + 1 < pattern.size() && pattern[i + 1] == '^') ++i;
            if (i + 1 < pattern.size() && pattern[i + 1] == ']') ++i;  // a leading ] is a member
        } else if (c == '(') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ')' && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

}  // namespace

std::unique_ptr<re2::RE2> compile_regex(std::string_view pattern, std::string* error) {
    if (group_depth(pattern) > kRegexNestLimit) {
        *error = "exceeds the nesting limit of " + std::to_string(kRegexNestLimit);
        return nullptr;
    }
    auto re = std::make_unique<RE2>(re2::StringPiece(pattern.data(), pattern.size()), engine_options());
    if (re->ok()) return re;
    *error = re->error();
    return nullptr;
}

std::unique_ptr<RE2::Set> compile_regex_set(const std::vector<std::string_view>& patterns, std::string* error) {
    auto set = std::make_unique<RE2::Set>(engine_options(), RE2::UNANCHORED);
    for (std::string_view p : patterns) {
        if (set->Add(re2::StringPiece(p.data(), p.size()), error) < 0) return nullptr;
    }
    if (set->Compile()) return set;
    *error = "pattern set too large - compile failed";
    return nullptr;
}

}  // namespace corvane::config
