#pragma once
// The deep merge that gives `include` its meaning: tables combine key by key,
// lists of tables grow, everything else is replaced by the included value.
#include <vector>

#include "config/engine/value.hpp"

namespace corvane::config {

// `overlay` merged over `base`; both are taken over.
Value merge_values(Value base, Value overlay);

// `document` with every tree merged over it, in order.
Value merge_included_documents(Value document, std::vector<Value> trees);

}  // namespace corvane::config
