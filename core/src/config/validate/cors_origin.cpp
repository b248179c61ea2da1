#include "config/validate/cors_origin.hpp"

#include "util/ascii_class.hpp"
#include "util/unicode_space.hpp"
#include "util/utf8.hpp"

namespace corvane::config {
namespace {

bool has_space_or_control(std::string_view t) {
    for (size_t pos = 0; pos < t.size();) {
        char32_t cp = 0;
        size_t len = utf8::decode(t, pos, cp);
        if (len == 0) {  // an invalid byte is text, not space
            ++pos;
            continue;
        }
        if (is_unicode_whitespace(cp) || cp <= 0x1f || (cp >= 0x7f && cp <= 0x9f)) return true;
        pos += len;
    }
    return false;
}

bool valid_scheme(std::string_view scheme) {
    if (scheme.empty()) return false;
    for (char c : scheme) {
        bool ok = ascii::is_alnum(c) || c == '+' || c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}

}  // namespace

std::optional<std::string_view> check_cors_origin(std::string_view entry) {
    std::string_view t = trim_unicode_whitespace(entry);
    if (t.empty()) return "is empty";
    if (t == "*") return std::nullopt;
    if (has_space_or_control(t)) return "contains whitespace";
    size_t sep = t.find("://");
    if (sep == std::string_view::npos)
        return "has no scheme (an Origin header always starts with one, e.g. https://)";
    if (!valid_scheme(t.substr(0, sep))) return "has an invalid scheme";
    std::string_view rest = t.substr(sep + 3);
    if (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
    if (rest.empty()) return "has no host";
    if (rest.find_first_of("/?#*@") != std::string_view::npos)
        return "is not a bare origin (an Origin header carries no path, query, credentials or "
               "wildcard)";
    return std::nullopt;
}

}  // namespace corvane::config
