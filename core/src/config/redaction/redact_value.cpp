#include "config/redaction/redact_value.hpp"

#include "config/redaction/sensitive_keys.hpp"
#include "util/url_redaction.hpp"

namespace corvane::config {
namespace {

// The root table whose keys the operator chooses freely: a key there that
// merely ends in a sensitive word ("stripe_api_key") is a secret as well.
constexpr std::string_view kFreeFormTable = "commerce";

enum class Scope { Root, Fixed, FreeForm };

Value marker() { return Value(std::string(kRedactedMarker)); }

void redact_string(std::string& s) {
    std::string redacted = redact_url_text(s);
    if (redacted != s) s = std::move(redacted);
}

bool is_secret_key(std::string_view key, Scope scope) {
    return is_sensitive_key(key) || (scope == Scope::FreeForm && ends_in_sensitive_word(key));
}

void walk(Value& v, bool in_headers, Scope scope) {
    if (v.is_string()) {
        redact_string(v.as_string());
    } else if (v.is_array()) {
        for (Value& item : v.items()) walk(item, in_headers, scope);
    } else if (v.is_table()) {
        for (Member& m : v.members()) {
            if (in_headers || is_secret_key(m.key, scope)) {
                redact_entire_value(m.value);
                continue;
            }
            const Scope inner =
                scope == Scope::FreeForm || (scope == Scope::Root && m.key == kFreeFormTable)
                    ? Scope::FreeForm
                    : Scope::Fixed;
            walk(m.value, is_headers_key(m.key), inner);
        }
    }
}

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

void redact_value(Value& v, bool in_headers) { walk(v, in_headers, Scope::Fixed); }

void redact_document(Value& root) { walk(root, false, Scope::Root); }

Value redact_value_at_path(std::string_view path, const Value& v) {
    Value copy = v;
    // The value is hidden whole when the document walk would hide it: a
    // segment on the way is a headers key or a secret name. The path itself
    // being a headers key hides the value whatever its shape.
    bool whole = is_sensitive_key(path);
    const bool free_form =
        path == kFreeFormTable || path.starts_with(std::string(kFreeFormTable) + ".");
    const Scope scope = free_form ? Scope::FreeForm : Scope::Fixed;
    for (size_t start = 0; !whole;) {
        const size_t dot = path.find('.', start);
        const std::string_view segment =
            path.substr(start, dot == std::string_view::npos ? dot : dot - start);
        whole =
            is_headers_key(segment) || is_secret_key(segment, start == 0 ? Scope::Fixed : scope);
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    if (whole)
        redact_entire_value(copy);
    else
        walk(copy, false, scope);
    return copy;
}

}  // namespace corvane::config
