#include "commands/admin/confirm_prompt.hpp"

#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <string>
#include <string_view>

#include "base/color.hpp"
#include "util/core_error.hpp"
#include "util/utf8.hpp"

namespace corvane::cli::admin {

namespace {

bool is_unicode_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

// `s` without Unicode white space at either end.
std::string_view trim_unicode_space(std::string_view s) {
    size_t begin = 0;
    char32_t cp;
    while (begin < s.size()) {
        const size_t n = utf8::decode(s, begin, cp);
        if (n == 0 || !is_unicode_space(cp)) break;
        begin += n;
    }
    size_t end = s.size();
    while (end > begin) {
        size_t start = end - 1;
        while (start > begin && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) --start;
        const size_t n = utf8::decode(s, start, cp);
        if (n == 0 || start + n != end || !is_unicode_space(cp)) break;
        end = start;
    }
    return s.substr(begin, end - begin);
}

// One line from standard input (without buffering ahead of it); end of input
// gives what was read so far.
Result<std::string> read_line_from_stdin() {
    std::string line;
    char c;
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, &c, 1);
        if (n == 0) return line;
        if (n < 0) {
            if (errno == EINTR) continue;
            return Error("Failed to read confirmation input").caused_by(io_error_text(errno));
        }
        line += c;
        if (c == '\n') return line;
    }
}

}  // namespace

Result<bool> confirm_cache_clear() {
    std::cerr << paint("WARNING: This will clear the ENTIRE cache.", sgr::bold_yellow) << " Type '"
              << paint("yes", sgr::bold) << "' to confirm: " << std::flush;
    auto line = read_line_from_stdin();
    if (!line) return std::move(line).error();
    return trim_unicode_space(*line) == "yes";
}

}  // namespace corvane::cli::admin
