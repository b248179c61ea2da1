#include "config/loader/text_scan.hpp"

#include "util/ascii_class.hpp"

namespace corvane::config {
namespace {

bool triple_at(std::string_view s, size_t i, char q) {
    return i + 3 <= s.size() && s[i] == q && s[i + 1] == q && s[i + 2] == q;
}

bool hex_run(std::string_view s, size_t from, size_t n) {
    if (from + n > s.size()) return false;
    for (size_t k = from; k < from + n; ++k)
        if (!ascii::is_hex_digit(s[k])) return false;
    return true;
}

// Length of the valid escape sequence starting with the backslash at `i`, or 0.
size_t escape_length(std::string_view v, size_t i, TextKind kind) {
    if (i + 1 >= v.size()) return 0;
    const bool json = kind == TextKind::Json;
    switch (v[i + 1]) {
        case '"':
        case '\\':
        case 'b':
        case 'f':
        case 'n':
        case 'r':
        case 't':
            return 2;
        case 'u':
            return hex_run(v, i + 2, 4) ? 6 : 0;
        case '/':
            return json ? 2 : 0;
        case 'e':
            return json ? 0 : 2;
        case 'x':
            return !json && hex_run(v, i + 2, 2) ? 4 : 0;
        case 'U':
            return !json && hex_run(v, i + 2, 8) ? 10 : 0;
        default:
            return 0;
    }
}

}  // namespace

size_t find_comment_start(std::string_view line, MultilineState& state) {
    size_t i = 0;
    if (state.quote != 0) {
        const char q = state.quote;
        size_t close = std::string_view::npos;
        for (size_t k = 0; k + 3 <= line.size(); ++k) {
            if (triple_at(line, k, q)) {
                close = k;
                break;
            }
        }
        if (close == std::string_view::npos) return line.size();
        state.quote = 0;
        i = close + 3;
    }
    while (i < line.size()) {
        const char c = line[i];
        if (c == '#') return i;
        if (c == '/' && i + 1 < line.size() && line[i + 1] == '/') return i;
        if (c == '"' || c == '\'') {
            if (triple_at(line, i, c)) {
                state.quote = c;
                const size_t rest_at = i + 3;
                const size_t r = find_comment_start(line.substr(rest_at), state);
                return state.quote == 0 ? rest_at + r : line.size();
            }
            // A one-line string: ends at the next equal quote on this line.
            size_t k = i + 1;
            while (k < line.size() && line[k] != c) {
                if (c == '"' && line[k] == '\\') ++k;
                ++k;
            }
            i = k < line.size() ? k + 1 : line.size();
            continue;
        }
        ++i;
    }
    return line.size();
}

std::string escape_env_value(std::string_view value, TextKind kind) {
    std::string out;
    out.reserve(value.size() + 8);
    for (size_t i = 0; i < value.size();) {
        const char c = value[i];
        if (c == '\t') {
            out += kind == TextKind::Json ? "\\t" : "\t";
            ++i;
        } else if (c == '"') {
            out += "\\\"";
            ++i;
        } else if (c == '\\') {
            const size_t n = escape_length(value, i, kind);
            if (n > 0) {
                out.append(value.substr(i, n));
                i += n;
            } else {
                out += "\\\\";
                ++i;
            }
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

}  // namespace corvane::config
