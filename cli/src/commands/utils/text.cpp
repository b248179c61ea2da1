#include "commands/utils/text.hpp"

#include <cstdio>

#include "util/ascii_scan.hpp"
#include "util/utf8.hpp"

namespace corvane::cli {

std::string format_bytes(uint64_t bytes) {
    constexpr uint64_t KiB = 1024, MiB = KiB * 1024, GiB = MiB * 1024;
    if (bytes < KiB) return std::to_string(bytes) + " B";
    const char* unit;
    double divisor;
    if (bytes < MiB) {
        unit = "KB", divisor = KiB;
    } else if (bytes < GiB) {
        unit = "MB", divisor = MiB;
    } else {
        unit = "GB", divisor = GiB;
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f %s", static_cast<double>(bytes) / divisor, unit);
    return buf;
}

std::string truncate_with_ellipsis(std::string_view text, size_t limit) {
    if (utf8::count_chars(text) <= limit) return std::string(text);
    const size_t keep = limit >= 3 ? limit - 3 : 0;
    size_t chars = 0, end = 0;
    for (; end < text.size(); ++end) {
        if ((static_cast<unsigned char>(text[end]) & 0xC0) != 0x80) {
            if (chars == keep) break;
            ++chars;
        }
    }
    std::string out;
    out.reserve(end + 3);
    out.append(text.substr(0, end));
    out += "...";
    return out;
}

std::string align_left(std::string_view text, size_t width) {
    std::string out(text);
    const size_t n = utf8::count_chars(text);
    if (n < width) out.append(width - n, ' ');
    return out;
}

std::string align_right(std::string_view text, size_t width) {
    const size_t n = utf8::count_chars(text);
    std::string out = n < width ? std::string(width - n, ' ') : std::string();
    out.append(text);
    return out;
}

namespace {
bool needs_escape(char32_t cp) {
    return cp <= 0x1F || (cp >= 0x7F && cp <= 0x9F) || cp == 0x200E || cp == 0x200F ||
           (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
}
void append_escape(std::string& out, uint32_t value) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "\\u{%x}", value);
    out += buf;
}
}  // namespace

void append_escaped_control_chars(std::string& out, std::string_view text) {
    char32_t cp;
    size_t plain = 0;  // start of the run of safe text not yet copied
    for (size_t i = 0; i < text.size();) {
        i = ascii::run_end<true>(text, i);  // printable ASCII: the usual case
        if (i == text.size()) break;
        const auto b = static_cast<unsigned char>(text[i]);
        const size_t n = utf8::decode(text, i, cp);
        if (n != 0 && !needs_escape(cp)) {
            i += n;
            continue;
        }
        out.append(text.substr(plain, i - plain));
        // Not valid UTF-8: never pass the raw byte through, escape its value.
        append_escape(out, n == 0 ? b : uint32_t(cp));
        i += n == 0 ? 1 : n;
        plain = i;
    }
    out.append(text.substr(plain));
}

std::string escape_control_chars(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    append_escaped_control_chars(out, text);
    return out;
}

}  // namespace corvane::cli
