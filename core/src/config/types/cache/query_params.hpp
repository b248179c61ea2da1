#pragma once
// `[cache.key.params]`: how each query parameter's values enter the cache
// key. The map's names are parameter base names ("filter" governs "filter",
// "filter[]" and "filter[3]"); a trailing `*` makes a name a prefix pattern.
#include <cstdint>

#include "config/engine/record_fwd.hpp"

namespace corvane::config {

template <class E>
struct EnumSpec;

enum class ParamKind : uint8_t { OrderedList, Set, Singleton, Raw, Noise };
const EnumSpec<ParamKind>& enum_spec(ParamKind);

// `ordered_list`, `set` and `singleton` rewrite the parameter's values in the
// key; `raw` and `noise` do not.
bool rewrites_values(ParamKind kind);

struct QueryParamSchema {
    ParamKind kind = ParamKind::OrderedList;  // required in a file

    friend bool operator==(const QueryParamSchema&, const QueryParamSchema&) = default;
    static const Record<QueryParamSchema>& record();
};

}  // namespace corvane::config
