#include "frame/debug_fmt.hpp"

#include <charconv>

namespace corvane::h2 {

void debug_fmt(DebugOut& out, bool value) { out.text += value ? "true" : "false"; }

void debug_fmt(DebugOut& out, uint64_t value) {
    char buf[24];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    (void)ec;
    out.text.append(buf, end);
}

void debug_fmt(DebugOut& out, ByteString value) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string& t = out.text;
    t += "b\"";
    for (uint8_t c : value.bytes) {
        switch (c) {
            case '"':
                t += "\\\"";
                break;
            case '\\':
                t += "\\\\";
                break;
            case '\t':
                t += "\\t";
                break;
            case '\n':
                t += "\\n";
                break;
            case '\r':
                t += "\\r";
                break;
            case 0:
                t += "\\0";
                break;
            default:
                if (c >= 0x20 && c <= 0x7e) {
                    t += static_cast<char>(c);
                } else {
                    t += "\\x";
                    t += kHex[c >> 4];
                    t += kHex[c & 0xf];
                }
        }
    }
    t += '"';
}

namespace detail {
void write_nested(DebugOut& out, void (*write)(DebugOut&, const void*), const void* value) {
    if (!out.alternate) {
        write(out, value);
        return;
    }
    std::string inner;
    DebugOut sub{inner, true};
    write(sub, value);
    for (char c : inner) {
        out.text += c;
        if (c == '\n') out.text += "    ";
    }
}
}  // namespace detail

DebugStruct::DebugStruct(DebugOut& out, std::string_view name) : out_(out) { out_.text += name; }

void DebugStruct::begin_field(std::string_view name) {
    if (out_.alternate) {
        out_.text += has_fields_ ? "\n    " : " {\n    ";
    } else {
        out_.text += has_fields_ ? ", " : " { ";
    }
    has_fields_ = true;
    out_.text += name;
    out_.text += ": ";
}

void DebugStruct::end_field() {
    if (out_.alternate) out_.text += ',';
}

void DebugStruct::finish() {
    if (finished_) return;
    finished_ = true;
    if (!has_fields_) return;
    out_.text += out_.alternate ? "\n}" : " }";
}

}  // namespace corvane::h2
