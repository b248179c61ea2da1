#include "config/engine/regex_engine.hpp"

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

// RE2 reports an oversized program as "pattern too large"; the refusal names
// the limit instead, as the proxy's engine words it.
std::string size_limit_text() {
    return "Compiled regex exceeds size limit of " + std::to_string(kRegexSizeLimit) + " bytes.";
}

// Small enough that a long pattern's one-pass tables do not fit beside its
// program (they are then not built); large enough for ordinary patterns.
constexpr int64_t kLeanMemory = 256 * 1024;
// An instruction with its share of the program's lists, and of the parsed
// expressions the compiled object keeps.
constexpr size_t kBytesPerInstruction = 16;

thread_local RegexBudget* active_budget = nullptr;
thread_local size_t scope_limit = kRegexTotalLimit;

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

std::unique_ptr<re2::RE2> compile_regex(std::string_view pattern, std::string* error) {
    if (regex_group_depth(pattern) > kRegexNestLimit) {
        *error =
            "expression nests groups deeper than " + std::to_string(kRegexNestLimit) + " levels";
        return nullptr;
    }
    auto re = compile_lean(pattern, engine_options());
    if (re->ok()) return re;
    *error = re->error_code() == RE2::ErrorPatternTooLarge ? size_limit_text() : re->error();
    return nullptr;
}

std::unique_ptr<RE2::Set> compile_regex_set(const std::vector<std::string_view>& patterns,
                                            std::string* error) {
    auto set = std::make_unique<RE2::Set>(engine_options(), RE2::UNANCHORED);
    for (std::string_view p : patterns) {
        if (set->Add(re2::StringPiece(p.data(), p.size()), error) < 0) return nullptr;
    }
    if (set->Compile()) return set;
    *error = size_limit_text();
    return nullptr;
}

std::unique_ptr<re2::RE2> compile_lean(std::string_view pattern, const RE2::Options& options) {
    const re2::StringPiece text(pattern.data(), pattern.size());
    if (options.max_mem() > kLeanMemory) {
        RE2::Options lean = options;
        lean.set_max_mem(kLeanMemory);
        auto re = std::make_unique<RE2>(text, lean);
        if (re->error_code() != RE2::ErrorPatternTooLarge) return re;
    }
    return std::make_unique<RE2>(text, options);
}

size_t compiled_size(const re2::RE2& re) {
    return size_t(std::max(re.ProgramSize(), 0)) * kBytesPerInstruction + re.pattern().size();
}

std::optional<std::string> RegexBudget::charge(const re2::RE2& re, std::string_view key) {
    used_ += compiled_size(re);
    if (used_ <= limit_) return std::nullopt;
    return "Compiled regexes of one configuration exceed the total size limit of " +
           std::to_string(limit_) + " bytes at " + std::string(key) + ".";
}

RegexBudgetScope::RegexBudgetScope() : budget_(scope_limit), outer_(active_budget) {
    active_budget = &budget_;
}

RegexBudgetScope::~RegexBudgetScope() { active_budget = outer_; }

RegexTotalLimitForTests::RegexTotalLimitForTests(size_t limit) : outer_(scope_limit) {
    scope_limit = limit;
}

RegexTotalLimitForTests::~RegexTotalLimitForTests() { scope_limit = outer_; }

std::optional<std::string> charge_regex_budget(const re2::RE2& re, std::string_view key) {
    if (!active_budget) return std::nullopt;
    return active_budget->charge(re, key);
}

}  // namespace corvane::config
