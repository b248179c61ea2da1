#pragma once
// Where a walk over a configuration document stands in the schema that the
// declared records describe: which keys the table there declares, and what
// lies under each. The redaction of undeclared keys asks it.
//
//   SchemaPlace root = SchemaPlace::of(Config::record());
//   root.declares("admin");                      // true
//   SchemaPlace admin = root.under("admin");
//   admin.declares("auth_token");                // true
//   admin.declares("api_token");                 // false: a misspelt or stray key
//   root.under("commerce").declares("mode");     // false: a free-form table
#include <string_view>

#include "config/engine/detail/record_core.hpp"

namespace corvane::config {

class SchemaPlace {
  public:
    // A table the schema says nothing about (a free-form value, a union's
    // data, or below an undeclared key): it declares no key.
    SchemaPlace() = default;
    // A table read into the declared record.
    static SchemaPlace of(const detail::RecordCore& record);

    // The record names `key`: one of its fields, an alias of one, or a key of
    // a record flattened into it. A map's keys are the operator's own names
    // and count as undeclared.
    bool declares(std::string_view key) const;
    // The place of the value under `key` (for an array of tables, the place
    // of each of them).
    SchemaPlace under(std::string_view key) const;

  private:
    // The place of the value that the field reads.
    static SchemaPlace of_field(const detail::FieldBase& field);

    const detail::RecordCore* record_ = nullptr;
    // A map: every value has the place of `record_` (none when null).
    bool map_ = false;
};

}  // namespace corvane::config
