#include "config/redaction/lenient_jsonc.hpp"

#include "util/unicode_space.hpp"
#include "util/utf8.hpp"

namespace corvane::config {
namespace {

// Copies the string literal whose opening quote is at `i` and returns the
// position after its closing quote (or the end).
size_t copy_string_literal(std::string_view text, size_t i, std::string& out) {
    out += text[i++];
    while (i < text.size()) {
        const char c = text[i];
        out += c;
        ++i;
        if (c == '\\') {
            if (i < text.size()) out += text[i++];
        } else if (c == '"') {
            break;
        }
    }
    return i;
}

}  // namespace

std::string strip_comments_leniently(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '"') {
            i = copy_string_literal(text, i, out);
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            const size_t lf = text.find('\n', i + 2);
            i = lf == std::string_view::npos ? text.size() : lf;  // the line feed is copied next
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            const size_t close = text.find("*/", i + 2);
            i = close == std::string_view::npos ? text.size() : close + 2;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

std::string remove_trailing_commas(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool pending = false;
    size_t last_comma = std::string::npos;  // in `out`
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '"') {
            i = copy_string_literal(text, i, out);
            pending = false;
            continue;
        }
        if (c == ',') {
            last_comma = out.size();
            out += c;
            ++i;
            pending = true;
            continue;
        }
        char32_t cp = 0;
        size_t len = utf8::decode(text, i, cp);
        if (len == 0) {
            cp = 0xFFFD;  // not white space
            len = 1;
        }
        if (is_unicode_whitespace(cp)) {
            out.append(text.substr(i, len));
            i += len;
            continue;
        }
        if ((c == '}' || c == ']') && pending && last_comma != std::string::npos)
            out[last_comma] = ' ';
        out.append(text.substr(i, len));
        i += len;
        pending = false;
    }
    return out;
}

}  // namespace corvane::config
