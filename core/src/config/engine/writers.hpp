#pragma once
// Writes value trees as TOML and JSON text in the layouts of `config.show`.
//
//   Result<std::string> toml = write_toml(tree);   // tree must be a table
//   std::string json = write_json(tree);           // two-space indentation
//
// TOML: a table's plain keys first (null members left out), then its
// sub-tables and arrays of tables in member order; a header is written before
// a table's first plain key, alone for an empty table, never for a table that
// holds only sub-tables; a blank line before every header but a first one;
// arrays of two or more plain values one element per line. JSON: members in
// order, non-finite floats as null, no final line break.
#include <string>
#include <string_view>

#include "config/engine/value.hpp"
#include "util/error.hpp"

namespace corvane::config {

enum class JsonStyle : uint8_t { Pretty, Compact };

// How a key's array of two or more plain values is laid out: one element per
// line (the layout of `config.show`), or inline on the key's line.
enum class TomlArrays : uint8_t { OnePerLine, Inline };

// Fails with "unsupported None value" for a null inside an array, or when
// the root is not a table.
Result<std::string> write_toml(const Value& doc, TomlArrays arrays = TomlArrays::OnePerLine);

std::string write_json(const Value& v, JsonStyle style = JsonStyle::Pretty);

namespace detail {
class RecordCore;
// Whether a key is one word of letters, digits, `-` and `_`: TOML takes it
// bare and JSON without escapes. (Declared keys are checked once, when
// declared.)
bool word_key(std::string_view key);
// A declared record (`record` points to one) written straight into the text
// in the layouts above, without building its tree first (`to_toml` and
// `to_json` in config/engine/record.hpp use these).
Result<std::string> write_record_toml(const RecordCore& core, const void* record);
Result<std::string> write_record_json(const RecordCore& core, const void* record, JsonStyle style);
}  // namespace detail

}  // namespace corvane::config
