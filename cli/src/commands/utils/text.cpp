#include "commands/utils/text.hpp"

#include <cstdio>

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

std::string escape_control_chars(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    char32_t cp;
    for (size_t i = 0; i < text.size();) {
        size_t n = utf8::decode(text, i, cp);
        if (n == 0) {
            // Not valid UTF-8: never pass the raw byte through.
            append_escape(out, static_cast<unsigned char>(text[i]));
            ++i;
            continue;
        }
        if (needs_escape(cp)) {
            append_escape(out, cp);
        } else {
            out.append(text.substr(i, n));
        }
        i += n;
    }
    return out;
}

}  // namespace corvane::cli
