#pragma once
// Hiding secrets in a parsed configuration document (TOML or JSON: both are
// `Value` trees), by key name, header table, URL credentials and sensitive
// query parameters. Secret values become the string "[REDACTED]"; keys stay.
//
//   Value doc = ...;                 // parsed configuration
//   redact_document(doc);            // the whole document, in place
//   Value shown = redact_value_at_path("admin.auth_token", v);  // a redacted copy
#include <string_view>

#include "config/engine/value.hpp"

namespace corvane::config {

inline constexpr std::string_view kRedactedMarker = "[REDACTED]";

// Whole-value redaction: an array keeps its length with every element
// replaced by the marker; a table keeps its keys with every value redacted
// whole; anything else becomes the marker (a number turns into a string).
void redact_entire_value(Value& v);

// The walk, by names and shapes alone: strings lose URL credentials and
// sensitive query values; a table's sensitive keys are redacted whole; inside
// a headers table (`in_headers`) every value is redacted whole; arrays pass
// the flag on.
void redact_value(Value& v, bool in_headers);

// The walk over a whole configuration document (flag clear), which also
// knows the schema: a key that the configuration's records do not declare in
// its table (a misspelt or misplaced key, any key of the free-form
// `[commerce]` table) is a secret when its name holds a secret word
// ("api_token", "webhook_secret", `[persistence.redis] auth`); declared keys
// are judged by the sensitive names alone, so `secret_file` and
// `signature_param` stay visible.
void redact_document(Value& root);

// A redacted copy of the value found under the dotted key `path` of a
// configuration document, as the document walk leaves it: whole when any
// segment is a headers key or a secret name (whatever the value's shape),
// otherwise walked.
Value redact_value_at_path(std::string_view path, const Value& v);

}  // namespace corvane::config
