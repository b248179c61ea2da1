#include "config/engine/writers.hpp"

#include <cmath>

namespace corvane::config {
namespace {

bool bare_key(std::string_view key) {
    if (key.empty()) return false;
    for (char c : key)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'))
            return false;
    return true;
}

bool is_control(unsigned char c) { return c < 0x20 || c == 0x7f; }

bool is_array_of_tables(const Value& v) {
    if (!v.is_array() || v.items().empty()) return false;
    for (const Value& item : v.items())
        if (!item.is_table()) return false;
    return true;
}

// A value written on its key's line (or as an element of an inline array).
bool is_plain(const Value& v) { return !v.is_null() && !v.is_table() && !is_array_of_tables(v); }

class TomlWriter {
public:
    explicit TomlWriter(TomlArrays arrays) : arrays_(arrays) {}

    Result<std::string> run(const Value& doc) {
        if (!doc.is_table()) return fail("root must be a table");
        std::vector<std::string> path;
        table(doc, path, false, true);
        if (!error_.empty()) return fail(error_);
        return std::move(out_);
    }

private:
    void header(const std::vector<std::string>& path, bool array_element) {
        if (!out_.empty()) out_ += '\n';
        out_ += array_element ? "[[" : "[";
        for (size_t i = 0; i < path.size(); ++i) {
            if (i) out_ += '.';
            out_ += toml_key(path[i]);
        }
        out_ += array_element ? "]]\n" : "]\n";
    }

    void table(const Value& t, std::vector<std::string>& path, bool array_element, bool root) {
        bool has_plain = false, has_sub = false;
        for (const Member& m : t.members()) {
            if (is_plain(m.value)) has_plain = true;
            else if (!m.value.is_null()) has_sub = true;
        }
        if (!root && (array_element || has_plain || !has_sub)) header(path, array_element);
        for (const Member& m : t.members()) {
            if (!is_plain(m.value)) continue;
            out_ += toml_key(m.key);
            out_ += " = ";
            value(m.value, true);
            out_ += '\n';
        }
        for (const Member& m : t.members()) {
            if (m.value.is_table()) {
                path.push_back(m.key);
                table(m.value, path, false, false);
                path.pop_back();
            } else if (is_array_of_tables(m.value)) {
                path.push_back(m.key);
                for (const Value& item : m.value.items()) table(item, path, true, false);
                path.pop_back();
            }
        }
    }

    void value(const Value& v, bool top) {
        switch (v.kind()) {
            case Kind::Null: error_ = error_.empty() ? "unsupported None value" : error_; break;
            case Kind::Bool: out_ += v.as_bool() ? "true" : "false"; break;
            case Kind::Int: out_ += std::to_string(v.as_int()); break;
            case Kind::UInt: out_ += std::to_string(v.as_uint()); break;
            case Kind::Float: {
                double f = v.as_float();
                if (std::isnan(f)) out_ += "nan";
                else out_ += format_float(f);
                break;
            }
            case Kind::String: out_ += toml_string(v.as_string()); break;
            case Kind::DateTime: out_ += v.as_string(); break;
            case Kind::Array: {
                const auto& items = v.items();
                if (top && items.size() >= 2 && arrays_ == TomlArrays::OnePerLine) {
                    out_ += "[\n";
                    for (const Value& item : items) {
                        out_ += "    ";
                        value(item, false);
                        out_ += ",\n";
                    }
                    out_ += ']';
                } else {
                    out_ += '[';
                    for (size_t i = 0; i < items.size(); ++i) {
                        if (i) out_ += ", ";
                        value(items[i], false);
                    }
                    out_ += ']';
                }
                break;
            }
            case Kind::Table: {
                if (v.members().empty()) {
                    out_ += "{}";
                    break;
                }
                out_ += "{ ";
                bool first = true;
                for (const Member& m : v.members()) {
                    if (m.value.is_null()) continue;
                    if (!first) out_ += ", ";
                    first = false;
                    out_ += toml_key(m.key);
                    out_ += " = ";
                    value(m.value, false);
                }
                out_ += " }";
                break;
            }
        }
    }

    TomlArrays arrays_;
    std::string out_;
    std::string error_;
};

void json_value(std::string& out, const Value& v, JsonStyle style, int depth) {
    auto newline = [&](int level) {
        if (style == JsonStyle::Compact) return;
        out += '\n';
        out.append(size_t(level) * 2, ' ');
    };
    switch (v.kind()) {
        case Kind::Null: out += "null"; break;
        case Kind::Bool: out += v.as_bool() ? "true" : "false"; break;
        case Kind::Int: out += std::to_string(v.as_int()); break;
        case Kind::UInt: out += std::to_string(v.as_uint()); break;
        case Kind::Float:
            if (std::isfinite(v.as_float())) out += format_float(v.as_float());
            else out += "null";
            break;
        case Kind::String: out += json_string(v.as_string()); break;
        case Kind::DateTime: {
            Value marker = Value::table();
            marker.members().push_back(Member{std::string(kTomlDatetimeKey), {}, {}, Value(v.as_string())});
            json_value(out, marker, style, depth);
            break;
        }
        case Kind::Array:
            if (v.items().empty()) {
                out += "[]";
                break;
            }
            out += '[';
            for (size_t i = 0; i < v.items().size(); ++i) {
                if (i) out += ',';
                newline(depth + 1);
                json_value(out, v.items()[i], style, depth + 1);
            }
            newline(depth);
            out += ']';
            break;
        case Kind::Table:
            if (v.members().empty()) {
                out += "{}";
                break;
            }
            out += '{';
            for (size_t i = 0; i < v.members().size(); ++i) {
                if (i) out += ',';
                newline(depth + 1);
                out += json_string(v.members()[i].key);
                out += style == JsonStyle::Compact ? ":" : ": ";
                json_value(out, v.members()[i].value, style, depth + 1);
            }
            newline(depth);
            out += '}';
            break;
    }
}

}  // namespace

std::string toml_key(std::string_view key) { return bare_key(key) ? std::string(key) : toml_string(key); }

std::string toml_string(std::string_view text) {
    bool plain = true, literal_ok = true;
    for (unsigned char c : text) {
        if (c == '"' || c == '\\' || is_control(c)) plain = false;
        if (c == '\'' || is_control(c)) literal_ok = false;
    }
    char quote = plain ? '"' : '\'';
    if (plain || literal_ok) {
        std::string out(1, quote);
        out += text;
        out += quote;
        return out;
    }
    std::string out = "\"";
    append_escaped(out, text, EscapeStyle::Toml);
    out += '"';
    return out;
}

std::string json_string(std::string_view text) {
    std::string out = "\"";
    append_escaped(out, text, EscapeStyle::Json);
    out += '"';
    return out;
}

Result<std::string> write_toml(const Value& doc, TomlArrays arrays) { return TomlWriter(arrays).run(doc); }

std::string write_json(const Value& v, JsonStyle style) {
    std::string out;
    json_value(out, v, style, 0);
    return out;
}

}  // namespace corvane::config
