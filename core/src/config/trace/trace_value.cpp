#include "config/trace/trace_value.hpp"

#include <charconv>
#include <cmath>

#include "config/engine/writers.hpp"
#include "util/utf8.hpp"

namespace corvane::config {
namespace {

constexpr size_t kMaxTableChars = 80;
constexpr std::string_view kUnprintable = "<unprintable>";

// The shortest decimal text that reads back as the same number, never with
// an exponent, and without a fraction when the number is whole.
std::string plain_float(double f) {
    if (std::isnan(f)) return "NaN";
    if (std::isinf(f)) return f < 0 ? "-inf" : "inf";
    char buf[400];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f, std::chars_format::fixed);
    if (ec != std::errc()) return format_float(f);
    return std::string(buf, end);
}

std::string one_line_table(const Value& v) {
    Result<std::string> text = write_toml(v, TomlArrays::Inline);
    if (!text) return std::string(kUnprintable);
    std::string line = std::move(*text);
    for (char& c : line)
        if (c == '\n') c = ' ';
    if (!utf8::valid(line) || utf8::count_chars(line) <= kMaxTableChars) return line;
    size_t pos = 0;
    for (size_t n = 0; n < kMaxTableChars; ++n) {
        char32_t cp = 0;
        pos += utf8::decode(line, pos, cp);
    }
    line.resize(pos);
    return line + "...";
}

}  // namespace

std::string render_trace_value(const Value& v) {
    switch (v.kind()) {
        case Kind::String:
            return "\"" + v.as_string() + "\"";
        case Kind::Int:
            return std::to_string(v.as_int());
        case Kind::UInt:
            return std::to_string(v.as_uint());
        case Kind::Float:
            return plain_float(v.as_float());
        case Kind::Bool:
            return v.as_bool() ? "true" : "false";
        case Kind::DateTime:
            return v.as_string();
        case Kind::Table:
            return one_line_table(v);
        case Kind::Array:
        case Kind::Null:
            break;
    }
    return std::string(kUnprintable);
}

}  // namespace corvane::config
