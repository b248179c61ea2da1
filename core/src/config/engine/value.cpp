/*
 * Implements the out-of-line parts of `Value`: copying, table lookup, replacement, removal and
 * structural equality. It also holds the text helpers that readers and writers use: float
 * formatting, escaping in three styles, quoting and describing a found value for messages. Copy
 * construction builds the union payload that matches the source's kind with placement new. Copy
 * assignment copies into a temporary and then move-assigns, so the old payload is always released
 * through `reset`. Lookups scan from the back, so the last of a repeated key is the one `find`
 * returns and `set` replaces.
 */
#include "config/engine/value.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "util/json_text.hpp"

namespace corvane::config {

// Positions and the trailing-comma flag are copied in the initializer list. The payload is then
// constructed into whichever union member matches `other`'s kind. Null, Bool, Int, UInt and Float
// have no heap part, so copying their raw `bits_` is enough.
Value::Value(const Value& other)
    : pos(other.pos), end(other.end), trailing_comma(other.trailing_comma) {
    switch (other.kind_) {
        case Kind::String:
        case Kind::DateTime:
            new (&s_) std::string(other.s_);
            break;
        case Kind::Array:
            new (&items_) std::vector<Value>(other.items_);
            break;
        case Kind::Table:
            new (&members_) std::vector<Member>(other.members_);
            break;
        default:
            bits_ = other.bits_;
            break;
    }
    kind_ = other.kind_;
}

Value& Value::operator=(const Value& other) {
    // Builds the full copy before touching `*this`, so a copy that throws leaves this value
    // unchanged. The move assignment then resets the old payload and takes the copy's.
    if (this != &other) *this = Value(other);
    return *this;
}

// `members()` on a const value of another kind returns an empty vector, so a non-table yields
// nullptr. The reverse scan returns the last duplicate: for JSON `{"a":1,"a":2}`, `find("a")`
// gives 2.
const Value* Value::find(std::string_view key) const {
    const std::vector<Member>& all = members();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (it->key == key) return &it->value;
    return nullptr;
}

// Delegates to the const overload; casting away const is sound because `this` is non-const here.
Value* Value::find(std::string_view key) {
    return const_cast<Value*>(static_cast<const Value*>(this)->find(key));
}

// Move-assigning into the slot also replaces the member value's `pos` and `end` with those of `v`,
// while the member's key positions stay. A new member gets unknown key positions. The non-const
// `members()` asserts that this is a table. The returned reference lives inside the vector and can
// dangle after a later append.
Value& Value::set(std::string key, Value v) {
    if (Value* slot = find(key)) {
        *slot = std::move(v);
        return *slot;
    }
    members().push_back(Member{std::move(key), {}, {}, std::move(v)});
    return members_.back().value;
}

// Unlike `find` and `set`, this removes every member with the key, not just the last. It returns
// false for a non-table instead of asserting.
bool Value::erase(std::string_view key) {
    if (!is_table()) return false;
    size_t before = members_.size();
    std::erase_if(members_, [&](const Member& m) { return m.key == key; });
    return members_.size() != before;
}

// Kinds must match exactly, so an `Int` never equals a `UInt`. The `uint64_t` constructor stores
// values up to INT64_MAX as `Int`, so the same number built either way still compares equal.
bool operator==(const Value& a, const Value& b) {
    if (a.kind_ != b.kind_) return false;
    switch (a.kind_) {
        case Kind::Null:
            return true;
        case Kind::Bool:
        case Kind::Int:
        case Kind::UInt:
            return a.bits_ == b.bits_;
        // NaN equals NaN here so that a value equals its own copy; 0.0 and -0.0 compare equal
        // through `==`.
        case Kind::Float:
            return a.as_float() == b.as_float() ||
                   (std::isnan(a.as_float()) && std::isnan(b.as_float()));
        case Kind::String:
        case Kind::DateTime:
            return a.s_ == b.s_;
        case Kind::Array:
            return a.items_ == b.items_;
        // Member order is ignored by comparing pointer lists sorted by key. The stable sort keeps
        // repeated keys in their original relative order, so duplicates must appear in the same
        // order on both sides to match.
        case Kind::Table: {
            if (a.members_.size() != b.members_.size()) return false;
            auto sorted = [](const std::vector<Member>& members) {
                std::vector<const Member*> out;
                out.reserve(members.size());
                for (const Member& m : members) out.push_back(&m);
                std::stable_sort(out.begin(), out.end(),
                                 [](const Member* x, const Member* y) { return x->key < y->key; });
                return out;
            };
            auto left = sorted(a.members_), right = sorted(b.members_);
            for (size_t i = 0; i < left.size(); ++i)
                if (left[i]->key != right[i]->key || !(left[i]->value == right[i]->value))
                    return false;
            return true;
        }
    }
    // Reached only for a `kind_` outside the enumeration.
    return false;
}

// `to_chars` without a precision gives the shortest text that reads back to `f`. For 1e20 it
// yields "1e+20", which becomes "1e20" once the '+' is erased and needs no ".0". For 1 it yields
// "1", which becomes "1.0". Every NaN prints as "NaN" whatever its sign.
std::string format_float(double f) {
    if (std::isnan(f)) return "NaN";
    if (std::isinf(f)) return f < 0 ? "-inf" : "inf";
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, f);
    std::string s(buf, r.ptr);
    if (auto e = s.find("e+"); e != std::string::npos) s.erase(e + 1, 1);
    if (s.find_first_of(".e") == std::string::npos) s += ".0";
    return s;
}

void append_escaped(std::string& out, std::string_view text, EscapeStyle style) {
    if (style == EscapeStyle::Json) return json::append_escaped(out, text);
    for (unsigned char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                continue;
            case '\\':
                out += "\\\\";
                continue;
            case '\n':
                out += "\\n";
                continue;
            case '\r':
                out += "\\r";
                continue;
            case '\t':
                out += "\\t";
                continue;
            default:
                break;
        }
        bool control = c < 0x20 || c == 0x7f;
        if (!control) {
            out += char(c);
            continue;
        }
        char buf[16];
        if (style == EscapeStyle::Debug) {
            if (c == 0) {
                out += "\\0";
            } else {
                std::snprintf(buf, sizeof buf, "\\u{%x}", c);
                out += buf;
            }
        } else if (c == '\b') {
            out += "\\b";
        } else if (c == '\f') {
            out += "\\f";
        } else {
            std::snprintf(buf, sizeof buf, "\\u%04X", c);
            out += buf;
        }
    }
}

// Wraps the Debug-escaped text in double quotes, as `describe_found` shows strings.
std::string quote_debug(std::string_view text) {
    std::string out = "\"";
    append_escaped(out, text, EscapeStyle::Debug);
    out += '"';
    return out;
}

// Redaction hides only scalar contents while keeping the kind word. Null, arrays, tables and
// date-times have nothing to hide, so they fall through to the normal wording. `UInt` prints
// through `as_uint`, which gives the unsigned text 18446744073709551615 rather than a negative
// number. A date-time reads as "map", the same as a table.
std::string describe_found(const Value& v, bool redacted) {
    if (redacted) {
        switch (v.kind()) {
            case Kind::Bool:
                return "boolean `[REDACTED]`";
            case Kind::Int:
            case Kind::UInt:
                return "integer `[REDACTED]`";
            case Kind::Float:
                return "floating point `[REDACTED]`";
            case Kind::String:
                return "string \"[REDACTED]\"";
            default:
                break;
        }
    }
    switch (v.kind()) {
        case Kind::Null:
            return "null";
        case Kind::Bool:
            return v.as_bool() ? "boolean `true`" : "boolean `false`";
        case Kind::Int:
            return "integer `" + std::to_string(v.as_int()) + "`";
        case Kind::UInt:
            return "integer `" + std::to_string(v.as_uint()) + "`";
        case Kind::Float:
            return "floating point `" + format_float(v.as_float()) + "`";
        case Kind::String:
            return "string " + quote_debug(v.as_string());
        case Kind::Array:
            return "sequence";
        case Kind::DateTime:
        case Kind::Table:
            return "map";
    }
    return "value";
}

// `Int` and `UInt` share the word "integer". Unlike `describe_found`, a date-time gets its own
// word here.
std::string_view kind_name(Kind k) {
    switch (k) {
        case Kind::Null:
            return "null";
        case Kind::Bool:
            return "boolean";
        case Kind::Int:
        case Kind::UInt:
            return "integer";
        case Kind::Float:
            return "float";
        case Kind::String:
            return "string";
        case Kind::DateTime:
            return "datetime";
        case Kind::Array:
            return "array";
        case Kind::Table:
            return "table";
    }
    return "value";
}

}  // namespace corvane::config
