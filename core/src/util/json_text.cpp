#include "util/json_text.hpp"

#include <algorithm>

#include "util/ascii_class.hpp"
#include "util/ascii_scan.hpp"
#include "util/utf8.hpp"

namespace corvane::json {
namespace {

// The four hexadecimal digits at `at`, or -1.
int hex4(std::string_view t, size_t at) {
    if (at + 4 > t.size()) return -1;
    int v = 0;
    for (size_t j = at; j < at + 4; ++j) {
        const char c = t[j];
        const int digit = ascii::hex_value(c);
        if (digit < 0) return -1;
        v = (v << 4) | digit;
    }
    return v;
}

// The end of the run from `from` that JSON text takes as it is: printable
// ASCII but `"` and `\`.
size_t plain_run_end(std::string_view text, size_t from) {
    return ascii::run_end<true, '"', '\\'>(text, from);
}

}  // namespace

EscapeOutcome decode_escape(std::string_view t, size_t at, std::string& out) {
    const size_t n = t.size();
    if (at + 1 >= n) return {n, "EOF while parsing a string"};
    size_t i = at + 2;
    switch (t[at + 1]) {
        case '"':
            out += '"';
            return {i, nullptr};
        case '\\':
            out += '\\';
            return {i, nullptr};
        case '/':
            out += '/';
            return {i, nullptr};
        case 'b':
            out += '\b';
            return {i, nullptr};
        case 'f':
            out += '\f';
            return {i, nullptr};
        case 'n':
            out += '\n';
            return {i, nullptr};
        case 'r':
            out += '\r';
            return {i, nullptr};
        case 't':
            out += '\t';
            return {i, nullptr};
        case 'u':
            break;
        default:
            return {i, "invalid escape"};
    }
    const int hi = hex4(t, i);
    if (hi < 0)
        return {std::min(i + 4, n), i + 4 > n ? "EOF while parsing a string" : "invalid escape"};
    i += 4;
    char32_t cp = char32_t(hi);
    if (hi >= 0xDC00 && hi <= 0xDFFF) return {i, "lone leading surrogate in hex escape"};
    if (hi >= 0xD800 && hi <= 0xDBFF) {
        if (i + 2 > n || t[i] != '\\' || t[i + 1] != 'u')
            return {std::min(i + 1, n), "unexpected end of hex escape"};
        const int lo = hex4(t, i + 2);
        if (lo < 0) return {std::min(i + 6, n), "invalid escape"};
        if (lo < 0xDC00 || lo > 0xDFFF) return {i + 6, "lone leading surrogate in hex escape"};
        i += 6;
        cp = 0x10000 + ((char32_t(hi) - 0xD800) << 10) + (char32_t(lo) - 0xDC00);
    }
    utf8::append(out, cp);
    return {i, nullptr};
}

NumberScan scan_number(std::string_view t, size_t i) {
    const size_t n = t.size();
    bool integer = true;
    if (t[i] == '-') ++i;
    if (i >= n) return {n, "EOF while parsing a value", false};
    if (!ascii::is_digit(t[i])) return {i + 1, "invalid number", false};
    if (t[i] == '0') {
        ++i;
        if (i < n && ascii::is_digit(t[i])) return {i + 1, "invalid number", false};
    } else {
        while (i < n && ascii::is_digit(t[i])) ++i;
    }
    if (i < n && t[i] == '.') {
        integer = false;
        ++i;
        if (i >= n) return {n, "EOF while parsing a value", false};
        if (!ascii::is_digit(t[i])) return {i + 1, "invalid number", false};
        while (i < n && ascii::is_digit(t[i])) ++i;
    }
    if (i < n && (t[i] == 'e' || t[i] == 'E')) {
        integer = false;
        ++i;
        if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
        if (i >= n) return {n, "EOF while parsing a value", false};
        if (!ascii::is_digit(t[i])) return {i + 1, "invalid number", false};
        while (i < n && ascii::is_digit(t[i])) ++i;
    }
    return {i, nullptr, integer};
}

char* write_escape(char* at, char32_t cp) {
    static constexpr char hex[] = "0123456789abcdef";
    auto put = [&](std::string_view t) { return std::copy(t.begin(), t.end(), at); };
    switch (cp) {
        case '"':
            return put("\\\"");
        case '\\':
            return put("\\\\");
        case '\b':
            return put("\\b");
        case '\t':
            return put("\\t");
        case '\n':
            return put("\\n");
        case '\f':
            return put("\\f");
        case '\r':
            return put("\\r");
        default:
            at = put("\\u");
            for (int shift = 12; shift >= 0; shift -= 4) *at++ = hex[(cp >> shift) & 0xF];
            return at;
    }
}

bool unsafe_on_a_terminal(char32_t cp) {
    return cp <= 0x1F || (cp >= 0x7F && cp <= 0x9F) || cp == 0x200E || cp == 0x200F ||
           (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
}

size_t unescaped_prefix(std::string_view text) { return plain_run_end(text, 0); }

void append_escaped(std::string& out, std::string_view text) {
    out.reserve(out.size() + text.size());
    size_t i = 0;
    while (i < text.size()) {
        // Runs of plain bytes (nearly all of most texts) are copied whole.
        const size_t end = plain_run_end(text, i);
        out.append(text.data() + i, end - i);
        i = end;
        if (i == text.size()) break;
        const auto b = static_cast<unsigned char>(text[i]);
        char32_t cp = b;
        size_t n = 1;
        if (b >= 0x80 && (n = utf8::decode(text, i, cp)) == 0) {
            cp = 0xFFFD;
            n = 1;
        }
        if (cp == '"' || cp == '\\' || unsafe_on_a_terminal(cp) || (cp == 0xFFFD && n == 1)) {
            char buf[8];
            out.append(buf, write_escape(buf, cp));
        } else {
            out.append(text.data() + i, n);
        }
        i += n;
    }
}

}  // namespace corvane::json
