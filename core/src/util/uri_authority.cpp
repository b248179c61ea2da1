/*
 * Validates a URI authority and splits it into views. The userinfo is split off at the last "@"
 * and checked with the name-character rules, which allow colons. The host is either a bracketed
 * literal, checked as IPvFuture or an address that IpAddr::parse accepts with `v6` set, or a run
 * up to the first colon checked without colons. Whatever follows the host must be a colon and then
 * only digits.
 */
#include "util/uri_authority.hpp"

#include "util/ascii_class.hpp"
#include "util/ip_addr.hpp"

namespace corvane {
namespace {

bool is_unreserved(char c) {
    return ascii::is_alpha(c) || ascii::is_digit(c) || c == '-' || c == '.' || c == '_' || c == '~';
}
bool is_sub_delim(char c) {
    switch (c) {
        case '!':
        case '$':
        case '&':
        case '\'':
        case '(':
        case ')':
        case '*':
        case '+':
        case ',':
        case ';':
        case '=':
            return true;
        default:
            return false;
    }
}

// Every character unreserved, a sub-delimiter, a colon when allowed, or part
// of a percent-encoding ("%" and two hex digits).
bool only_name_chars(std::string_view text, bool allow_colon) {
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%') {
            // Fewer than two bytes after "%" rejects the text: "%4" at the end fails.
            if (i + 2 >= text.size()) return false;
            if (!ascii::is_hex_digit(text[i + 1]) || !ascii::is_hex_digit(text[i + 2]))
                return false;
            i += 2;
        } else if (!is_unreserved(c) && !is_sub_delim(c) && !(allow_colon && c == ':')) {
            return false;
        }
    }
    return true;
}

// "v" 1*HEXDIG "." 1*( unreserved / sub-delims / ":" )
bool is_ip_future(std::string_view text) {
    // "v1.x" is the shortest accepted form.
    if (text.size() < 4 || (text[0] != 'v' && text[0] != 'V')) return false;
    size_t dot = text.find('.');
    // `dot < 2` requires at least one hex digit after the "v", and something must follow the dot.
    if (dot == std::string_view::npos || dot < 2 || dot + 1 == text.size()) return false;
    for (size_t i = 1; i < dot; ++i)
        if (!ascii::is_hex_digit(text[i])) return false;
    for (char c : text.substr(dot + 1))
        if (!is_unreserved(c) && !is_sub_delim(c) && c != ':') return false;
    return true;
}

bool is_ip_literal(std::string_view inside) {
    if (is_ip_future(inside)) return true;
    std::optional<IpAddr> ip = IpAddr::parse(inside);
    // A parsed address without `v6` set is refused inside brackets.
    return ip && ip->v6;
}

}  // namespace

std::optional<UriAuthority> UriAuthority::parse(std::string_view text) {
    UriAuthority out;
    // Any earlier "@" stays in the userinfo and fails the character check there, so "a@b@c" is
    // rejected.
    if (size_t at = text.rfind('@'); at != std::string_view::npos) {
        out.userinfo = text.substr(0, at);
        if (!only_name_chars(*out.userinfo, true)) return std::nullopt;
        text.remove_prefix(at + 1);
    }
    size_t host_end;
    if (text.starts_with('[')) {
        size_t close = text.find(']');
        // The literal is judged without its brackets, but the host view keeps them.
        if (close == std::string_view::npos || !is_ip_literal(text.substr(1, close - 1)))
            return std::nullopt;
        host_end = close + 1;
    } else {
        // A registered name or IPv4 address ends at the first colon. In "h:1:2" the port becomes
        // "1:2" and fails the digit check.
        host_end = text.find(':');
        if (host_end == std::string_view::npos) host_end = text.size();
        if (!only_name_chars(text.substr(0, host_end), false)) return std::nullopt;
    }
    out.host = text.substr(0, host_end);
    std::string_view rest = text.substr(host_end);
    if (!rest.empty()) {
        // For a bracketed host, anything after "]" other than a colon rejects the text.
        if (rest[0] != ':') return std::nullopt;
        // "h:" gives a port that is present but empty.
        out.port = rest.substr(1);
        for (char c : *out.port)
            if (!ascii::is_digit(c)) return std::nullopt;
    }
    return out;
}

}  // namespace corvane
