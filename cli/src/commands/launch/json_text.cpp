#include "commands/launch/json_text.hpp"

#include <cstdio>

namespace corvane::cli {

namespace {
void quote(std::string& out, const std::string& s) {
    out += '"';
    for (char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", unsigned(c));
                    out += buf;
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

void write(std::string& out, const config::Value& v) {
    using config::Kind;
    switch (v.kind()) {
        case Kind::Null: out += "null"; break;
        case Kind::Bool: out += v.as_bool() ? "true" : "false"; break;
        case Kind::Int: out += std::to_string(v.as_int()); break;
        case Kind::UInt: out += std::to_string(v.as_uint()); break;
        case Kind::Float: out += config::format_float(v.as_float()); break;
        case Kind::String:
        case Kind::DateTime: quote(out, v.as_string()); break;
        case Kind::Array: {
            out += '[';
            bool first = true;
            for (const auto& item : v.items()) {
                if (!first) out += ',';
                first = false;
                write(out, item);
            }
            out += ']';
            break;
        }
        case Kind::Table: {
            out += '{';
            bool first = true;
            for (const auto& m : v.members()) {
                if (!first) out += ',';
                first = false;
                quote(out, m.key);
                out += ':';
                write(out, m.value);
            }
            out += '}';
            break;
        }
    }
}
}  // namespace

std::string json_text(const config::Value& value) {
    std::string out;
    write(out, value);
    return out;
}

}  // namespace corvane::cli
