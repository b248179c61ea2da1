#include "config/redaction/redact_value.hpp"

#include "config/engine/record.hpp"
#include "config/engine/schema_place.hpp"
#include "config/redaction/sensitive_keys.hpp"
#include "config/types/config.hpp"
#include "util/secret_name.hpp"
#include "util/url_redaction.hpp"

namespace corvane::config {
namespace {

Value marker() { return Value(std::string(kRedactedMarker)); }

void redact_string(std::string& s) {
    std::string redacted = redact_url_text(s);
    if (redacted != s) s = std::move(redacted);
}

// Where the walk stands in the configuration's schema; null when the value
// is walked without one (every key then counts as declared).
using Place = const SchemaPlace*;

// A declared key is a secret when it bears one of the sensitive names; a key
// the schema does not declare (misspelt, misplaced, or in a free-form table
// such as `[commerce]`) when its name merely holds a secret word, by the
// same test that judges query parameter and log field names.
bool is_secret_key(std::string_view key, Place place) {
    if (is_sensitive_key(key)) return true;
    return place && !place->declares(key) && names_secret(key);
}

void walk(Value& v, bool in_headers, Place place) {
    if (v.is_string()) {
        redact_string(v.as_string());
    } else if (v.is_array()) {
        for (Value& item : v.items()) walk(item, in_headers, place);
    } else if (v.is_table()) {
        for (Member& m : v.members()) {
            if (in_headers || is_secret_key(m.key, place)) {
                redact_entire_value(m.value);
                continue;
            }
            if (place) {
                const SchemaPlace inner = place->under(m.key);
                walk(m.value, is_headers_key(m.key), &inner);
            } else {
                walk(m.value, is_headers_key(m.key), nullptr);
            }
        }
    }
}

SchemaPlace document_root() { return SchemaPlace::of(Config::record()); }

}  // namespace

void redact_entire_value(Value& v) {
    if (v.is_array()) {
        for (Value& item : v.items()) item = marker();
    } else if (v.is_table()) {
        for (Member& m : v.members()) redact_entire_value(m.value);
    } else {
        v = marker();
    }
}

void redact_value(Value& v, bool in_headers) { walk(v, in_headers, nullptr); }

void redact_document(Value& root) {
    const SchemaPlace place = document_root();
    walk(root, false, &place);
}

Value redact_value_at_path(std::string_view path, const Value& v) {
    Value copy = v;
    // The value is hidden whole when the document walk would hide it: a
    // segment on the way is a headers key or a secret name. The path itself
    // being a headers key hides the value whatever its shape.
    bool whole = is_sensitive_key(path);
    SchemaPlace place = document_root();
    for (size_t start = 0; !whole;) {
        const size_t dot = path.find('.', start);
        const std::string_view segment =
            path.substr(start, dot == std::string_view::npos ? dot : dot - start);
        whole = is_headers_key(segment) || is_secret_key(segment, &place);
        place = place.under(segment);
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    if (whole)
        redact_entire_value(copy);
    else
        walk(copy, false, &place);
    return copy;
}

}  // namespace corvane::config
