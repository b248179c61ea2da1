/*
 * Builds and records the errors of configuration readers: it picks the position each source format
 * reports, hides secret text from messages, always strips URL credentials, and composes the
 * "invalid type/value" and "expected names" texts. `fail` hides secrets and then goes through
 * `fail_about`, which sets the start from `where` and the end, and then to `fail_at`, which stores
 * the `ReadError`; each returns false so that readers can return it directly.
 */
#include "config/engine/read_ctx.hpp"

#include "util/url_redaction.hpp"

namespace corvane::config {

// TOML reports a value where it starts, JSON text reports where a scalar ends but where an array
// or table starts, and a JSON value tree has no positions.
Position ReadCtx::where(const Value& v) const {
    switch (format) {
        case SourceFormat::Toml:
            return v.pos;
        case SourceFormat::JsonText:
            return (v.is_array() || v.is_table()) ? v.pos : v.end;
        case SourceFormat::JsonValue:
            return {};
    }
    return {};
}

namespace {

void replace_all(std::string& text, std::string_view what, std::string_view with) {
    if (what.empty()) return;
    // The search resumes after the inserted text, so a replacement that contains `what` is not
    // matched again.
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + with.size()))
        text.replace(p, what.size(), with);
}

// A message about a secret string may quote it (a parser's own text): every
// copy of the text, as written or escaped, becomes "[REDACTED]".
void hide_secret_text(std::string& message, const Value& at) {
    if (!at.is_string() || at.as_string().empty()) return;
    const std::string quoted = quote_debug(at.as_string());
    // The quoted form without its first and last characters is the escaped text as a parser may
    // have echoed it; the raw text is replaced after that.
    replace_all(message, std::string_view(quoted).substr(1, quoted.size() - 2), "[REDACTED]");
    replace_all(message, at.as_string(), "[REDACTED]");
}

}  // namespace

bool ReadCtx::fail(std::string message, const Value& at) {
    if (secret) hide_secret_text(message, at);
    return fail_about(std::move(message), at);
}

bool ReadCtx::fail_about(std::string message, const Value& at) {
    fail_at(std::move(message), where(at));
    // The end is kept, as the start is, only for formats that have positions.
    if (format != SourceFormat::JsonValue) error.end = at.end;
    return false;
}

// URL credentials never reach a message, whatever the key.
bool ReadCtx::fail_at(std::string message, Position pos) {
    error = ReadError(redact_url_credentials(message),
                      format == SourceFormat::JsonValue ? Position{} : pos);
    error.secret = secret;
    return false;
}

bool ReadCtx::invalid_type(const Value& found, std::string_view expected) {
    return fail_about(
        "invalid type: " + describe_found(found, secret) + ", expected " + std::string(expected),
        found);
}

bool ReadCtx::invalid_value(const Value& found, std::string_view expected) {
    return fail_about(
        "invalid value: " + describe_found(found, secret) + ", expected " + std::string(expected),
        found);
}

// For example, {"a","b"} gives "`a` or `b`", {"a","b","c"} gives "one of `a`, `b`, `c`", and an
// empty list gives an empty string.
std::string expected_names(const std::vector<std::string_view>& names) {
    std::string out;
    auto quoted = [&](std::string_view name) {
        out += '`';
        out += name;
        out += '`';
    };
    if (names.size() <= 2) {
        for (size_t i = 0; i < names.size(); ++i) {
            if (i) out += " or ";
            quoted(names[i]);
        }
        return out;
    }
    out = "one of ";
    for (size_t i = 0; i < names.size(); ++i) {
        if (i) out += ", ";
        quoted(names[i]);
    }
    return out;
}

}  // namespace corvane::config
