#include "config/redaction/redact_value.hpp"

#include "config/redaction/sensitive_keys.hpp"
#include "util/url_redaction.hpp"

namespace corvane::config {
namespace {

Value marker() { return Value(std::string(kRedactedMarker)); }

void redact_string(std::string& s) {
    std::string redacted = redact_url_text(s);
    if (redacted != s) s = std::move(redacted);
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

void redact_value(Value& v, bool in_headers) {
    if (v.is_string()) {
        redact_string(v.as_string());
    } else if (v.is_array()) {
        for (Value& item : v.items()) redact_value(item, in_headers);
    } else if (v.is_table()) {
        for (Member& m : v.members()) {
            if (in_headers || is_sensitive_key(m.key))
                redact_entire_value(m.value);
            else
                redact_value(m.value, is_headers_key(m.key));
        }
    }
}

Value redact_value_at_path(std::string_view path, const Value& v) {
    Value copy = v;
    bool through_headers = false;
    for (size_t start = 0;;) {
        const size_t dot = path.find('.', start);
        if (dot == std::string_view::npos) break;  // the last segment does not count here
        if (is_headers_key(path.substr(start, dot - start))) through_headers = true;
        start = dot + 1;
    }
    if (through_headers || is_sensitive_key(path))
        redact_entire_value(copy);
    else
        redact_value(copy, is_headers_key(path));
    return copy;
}

}  // namespace corvane::config
