#include "config/validate/query_param_schemas.hpp"

#include <charconv>
#include <vector>

#include "config/engine/value.hpp"
#include "config/types/config.hpp"
#include "config/validate/cache_scopes.hpp"
#include "config/validate/problem_list.hpp"
#include "util/ascii_case.hpp"

namespace corvane::config {
namespace {

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           ascii::equal_ignoring_case(text.substr(0, prefix.size()), prefix);
}

std::string replaced_plus(std::string_view text) {
    std::string out;
    for (char c : text) out += c == '+' ? std::string("%20") : std::string(1, c);
    return out;
}

// The first rule a `[cache.key.params]` name breaks, if any.
std::optional<std::string> param_name_problem(const CacheKeyConfig& key, const std::string& name,
                                              const QueryParamSchema& schema) {
    if (name.empty()) return "[cache.key.params] has an empty parameter name";
    std::string_view base = name;
    if (base.ends_with('*')) base.remove_suffix(1);
    const std::string quoted = quote_debug(name);
    if (base.find('*') != std::string_view::npos) {
        return "[cache.key.params] " + quoted +
               ": `*` is only supported as a trailing prefix wildcard (e.g. \"utm_*\")";
    }
    if (base.find_first_of("[]&=") != std::string_view::npos) {
        return "[cache.key.params] " + quoted +
               ": name the parameter's base name without brackets — \"filter\" governs filter, "
               "filter[] and filter[3]";
    }
    if (key.normalize_query && base.find('+') != std::string_view::npos &&
        rewrites_values(schema.kind)) {
        return "[cache.key.params] " + quoted +
               ": rewriting schemas cannot contain literal `+` when normalize_query = true; use " +
               quote_debug(replaced_plus(name)) + " (`%20`) instead";
    }
    return std::nullopt;
}

void scope_problems(const CacheScope& scope, std::vector<std::string>& out) {
    const CacheKeyConfig& key = scope.cache->key;
    for (const auto& [name, schema] : key.params) {
        if (std::optional<std::string> p = param_name_problem(key, name, schema))
            out.push_back(scope.label + *p);
    }
    if (key.max_array_values == 0) return;
    for (const std::string& entry : key.ignore_query_params) {
        std::optional<std::string> base = index_renumbered_by_set(key, entry);
        if (!base) continue;
        out.push_back(
            scope.label + "[cache.key].ignore_query_params " + quote_debug(entry) +
            ": numeric index can be renumbered by a Set schema; ignore the whole base name " +
            quote_debug(*base) + " or use an ordered_list/raw schema");
    }
}

}  // namespace

const QueryParamSchema* governing_param_schema(const CacheKeyConfig& key, std::string_view base) {
    const QueryParamSchema* best = nullptr;
    size_t best_length = 0;
    for (const auto& [name, schema] : key.params) {
        if (!name.ends_with('*')) {
            if (ascii::equal_ignoring_case(name, base)) return &schema;
            continue;
        }
        const std::string_view prefix = std::string_view(name).substr(0, name.size() - 1);
        if (starts_with_ignoring_case(base, prefix) && (!best || prefix.size() > best_length)) {
            best = &schema;
            best_length = prefix.size();
        }
    }
    return best;
}

std::optional<std::string> index_renumbered_by_set(const CacheKeyConfig& key,
                                                   std::string_view entry) {
    const std::string lower = ascii::lowered(entry);
    const size_t open = lower.find('[');
    if (open == std::string::npos || lower.size() - open < 3 || lower.back() != ']')
        return std::nullopt;
    const std::string_view digits =
        std::string_view(lower).substr(open + 1, lower.size() - open - 2);
    for (char c : digits)
        if (c < '0' || c > '9') return std::nullopt;
    if (digits.size() > 1 && digits.front() == '0') return std::nullopt;
    uint64_t index = 0;
    if (std::from_chars(digits.data(), digits.data() + digits.size(), index).ec != std::errc{})
        return std::nullopt;
    if (index >= key.max_array_values) return std::nullopt;
    std::string base = lower.substr(0, open);
    if (key.normalize_query && base.find('+') != std::string::npos) return std::nullopt;
    for (const std::string& other : key.ignore_query_params)
        if (ascii::lowered(other) == base) return std::nullopt;
    const QueryParamSchema* schema = governing_param_schema(key, base);
    if (!schema || schema->kind != ParamKind::Set) return std::nullopt;
    return base;
}

StepResult check_query_param_schemas(const Config& config, const CheckContext&) {
    std::vector<std::string> problems;
    for (const CacheScope& scope : collect_cache_scopes(config)) scope_problems(scope, problems);
    return refuse_problems("invalid query parameter schema(s)", problems);
}

}  // namespace corvane::config
