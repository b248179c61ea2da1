#include "base/text.hpp"

#include <algorithm>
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

}  // namespace corvane::cli
