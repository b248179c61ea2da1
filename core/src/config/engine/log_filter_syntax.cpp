#include "config/engine/log_filter_syntax.hpp"

#include <array>

#include "config/engine/regex_engine.hpp"
#include "util/ascii_case.hpp"
#include "util/ascii_class.hpp"
#include "util/unicode_space.hpp"

namespace corvane::config {
namespace {

constexpr std::string_view kBadLevel =
    "error parsing level filter: expected one of \"off\", \"error\", \"warn\", \"info\", "
    "\"debug\", \"trace\", or a "
    "number 0-5";
constexpr std::string_view kBadTarget =
    "invalid filter directive: a target name may hold only letters, digits, '_', '-' and ':'";
constexpr std::string_view kNoSpanClose =
    "invalid filter directive: missing ']' after the span filter";
constexpr std::string_view kNoFieldsClose =
    "invalid filter directive: missing '}' after the field filters";
constexpr std::string_view kNoLevelMark =
    "invalid filter directive: expected '=' after the span filter";

// Letters and digits (any non-ASCII byte belongs to a letter), '_'.
bool is_word_byte(char c) {
    return ascii::is_alnum(c) || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}

bool is_target_byte(char c) { return is_word_byte(c) || c == '-' || c == ':'; }

// name or name=value; the name a word character then word characters or
// dots, the value a regular expression.
std::optional<std::string> field_filter_error(std::string_view field) {
    size_t eq = field.find('=');
    std::string_view name = field.substr(0, eq);
    bool name_ok = !name.empty() && is_word_byte(name[0]);
    for (char c : name) name_ok = name_ok && (is_word_byte(c) || c == '.');
    if (!name_ok) return "invalid field filter: invalid field name `" + std::string(name) + "`";
    if (eq == std::string_view::npos) return std::nullopt;
    std::string error;
    if (auto re = compile_regex(field.substr(eq + 1), &error)) {
        if (auto over = charge_regex_budget(*re, "logging.level"))
            return "invalid field filter: " + *over;
        return std::nullopt;
    }
    return "invalid field filter: " + error;
}

// "[" at `at`: the span name, optional {fields}, "]". Moves `at` past it.
std::optional<std::string> span_error(std::string_view d, size_t& at) {
    size_t end = d.find_first_of("]{", at + 1);
    if (end == std::string_view::npos) return std::string(kNoSpanClose);
    if (d[end] == '{') {
        size_t close = d.find('}', end + 1);
        if (close == std::string_view::npos) return std::string(kNoFieldsClose);
        std::string_view fields = d.substr(end + 1, close - end - 1);
        for (size_t start = 0;;) {
            size_t comma = fields.find(',', start);
            if (auto error = field_filter_error(fields.substr(start, comma - start))) return error;
            if (comma == std::string_view::npos) break;
            start = comma + 1;
        }
        end = close + 1;
        if (end >= d.size() || d[end] != ']') return std::string(kNoSpanClose);
    }
    at = end + 1;
    return std::nullopt;
}

std::optional<std::string> directive_error(std::string_view d) {
    if (is_log_level(d)) return std::nullopt;
    size_t at = 0;
    while (at < d.size() && is_target_byte(d[at])) ++at;
    const bool has_target = at > 0;
    bool has_span = false;
    if (at < d.size() && d[at] == '[') {
        if (auto error = span_error(d, at)) return error;
        has_span = true;
    }
    if (!has_target && !has_span) return "invalid filter directive";
    if (at == d.size()) return std::nullopt;
    if (d[at] != '=') return std::string(has_span ? kNoLevelMark : kBadTarget);
    std::string_view level = d.substr(at + 1);
    if (level.empty() || is_log_level(level)) return std::nullopt;  // "target=" enables every level
    return std::string(kBadLevel);
}

}  // namespace

bool is_log_level_name(std::string_view word) {
    static constexpr std::array<std::string_view, 6> kNames = {"off",  "error", "warn",
                                                               "info", "debug", "trace"};
    for (std::string_view name : kNames)
        if (ascii::equal_ignoring_case(word, name)) return true;
    return false;
}

bool is_log_level(std::string_view word) {
    if (is_log_level_name(word)) return true;
    if (word.empty() || word.find_first_not_of("0123456789") != std::string_view::npos)
        return false;
    size_t first = word.find_first_not_of('0');
    return first == std::string_view::npos || (word.size() - first == 1 && word[first] <= '5');
}

std::optional<std::string> log_filter_error(std::string_view filter) {
    for (size_t start = 0;;) {
        size_t comma = filter.find(',', start);
        std::string_view directive = trim_unicode_whitespace(filter.substr(start, comma - start));
        if (!directive.empty())
            if (auto error = directive_error(directive)) return error;
        if (comma == std::string_view::npos) return std::nullopt;
        start = comma + 1;
    }
}

}  // namespace corvane::config
