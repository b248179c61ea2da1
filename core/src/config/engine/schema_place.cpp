#include "config/engine/schema_place.hpp"

namespace corvane::config {
namespace {

// The field of `record` that reads `key` (flattened records searched too),
// or null when none names it.
const detail::FieldBase* field_for(const detail::RecordCore& record, std::string_view key) {
    for (const auto& f : record.fields()) {
        if (f->flatten) continue;
        if (f->key == key) return f.get();
        for (const std::string& alias : f->aliases)
            if (alias == key) return f.get();
    }
    for (const auto& f : record.fields()) {
        if (!f->flatten || !f->schema || f->free_names) continue;
        if (const detail::FieldBase* inner = field_for(*f->schema(), key)) return inner;
    }
    return nullptr;
}

// A flattened map takes the keys that no field names: what lies under them.
const detail::FieldBase* flattened_map(const detail::RecordCore& record) {
    for (const auto& f : record.fields())
        if (f->flatten && f->free_names) return f.get();
    return nullptr;
}

}  // namespace

SchemaPlace SchemaPlace::of_field(const detail::FieldBase& field) {
    SchemaPlace place;
    place.record_ = field.schema ? field.schema() : nullptr;
    place.map_ = field.free_names;
    return place;
}

SchemaPlace SchemaPlace::of(const detail::RecordCore& record) {
    SchemaPlace place;
    place.record_ = &record;
    return place;
}

bool SchemaPlace::declares(std::string_view key) const {
    return record_ && !map_ && field_for(*record_, key);
}

SchemaPlace SchemaPlace::under(std::string_view key) const {
    if (!record_) return {};  // also a map of plain values
    if (map_) return of(*record_);
    if (const detail::FieldBase* f = field_for(*record_, key)) return of_field(*f);
    // The key is an entry of a flattened map.
    if (const detail::FieldBase* rest = flattened_map(*record_)) return of_field(*rest).under(key);
    return {};
}

}  // namespace corvane::config
