#pragma once
// Step 40: refuses `[cache.key.params]` names whose schema would not govern
// what they say, and `ignore_query_params` entries naming one numbered value
// of a parameter whose set schema renumbers its values. Every problem of
// every cache scope is listed in one refusal.
#include <optional>
#include <string>
#include <string_view>

#include "config/validate/step.hpp"

namespace corvane::config {

struct CacheKeyConfig;
struct QueryParamSchema;

StepResult check_query_param_schemas(const Config& config, const CheckContext& ctx);

// The `[cache.key.params]` schema that governs the parameter `base` (ASCII
// case ignored): an exact name at once, else the longest matching prefix
// wildcard ("utm_*"), the first in map order on equal length; nullptr when
// none does.
const QueryParamSchema* governing_param_schema(const CacheKeyConfig& key, std::string_view base);

// For an `ignore_query_params` entry of the form "base[index]" that a set
// schema could renumber (canonical index below `max_array_values`, base not
// ignored whole, governed by a set schema): the lower-cased base. Otherwise
// nothing. Assumes `max_array_values` is not 0.
std::optional<std::string> index_renumbered_by_set(const CacheKeyConfig& key,
                                                   std::string_view entry);

}  // namespace corvane::config
