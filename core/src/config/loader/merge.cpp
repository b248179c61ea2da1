#include "config/loader/merge.hpp"

#include <algorithm>

namespace corvane::config {
namespace {

bool all_tables(const Value& array) {
    return std::all_of(array.items().begin(), array.items().end(),
                       [](const Value& v) { return v.is_table(); });
}

}  // namespace

Value merge_values(Value base, Value overlay) {
    if (base.is_table() && overlay.is_table()) {
        for (Member& m : overlay.members()) {
            if (Value* existing = base.find(m.key)) {
                *existing = merge_values(std::move(*existing), std::move(m.value));
            } else {
                base.members().push_back(std::move(m));
            }
        }
        return base;
    }
    if (base.is_array() && overlay.is_array()) {
        if (overlay.items().empty()) return base;
        if (!base.items().empty() && all_tables(base) && all_tables(overlay)) {
            for (Value& v : overlay.items()) base.push(std::move(v));
            return base;
        }
    }
    return overlay;
}

Value merge_included_documents(Value document, std::vector<Value> trees) {
    for (Value& t : trees) document = merge_values(std::move(document), std::move(t));
    return document;
}

}  // namespace corvane::config
