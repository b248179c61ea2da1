#include "util/url_redaction.hpp"

#include <array>

#include "util/ascii_case.hpp"
#include "util/ascii_class.hpp"
#include "util/percent_decode.hpp"
#include "util/secret_name.hpp"
#include "util/terminal_escape.hpp"

namespace corvane {
namespace {

constexpr std::string_view kMarker = "[REDACTED]";

constexpr std::array<std::string_view, 11> kSensitiveQueryNames = {
    "key",          "token",    "apikey", "secret", "passwd",    "api_key",
    "access_token", "password", "pwd",    "sig",    "signature",
};

// Schemes whose URLs have an authority however many slashes or backslashes
// follow the colon, none included: "http:u:p@h" and "http:\\u:p@h" name the
// host "h" with the user "u" for a browser and for the URL Standard.
constexpr std::array<std::string_view, 5> kSpecialSchemes = {"http", "https", "ws", "wss", "ftp"};

// Tab, line feed and carriage return: URL parsers drop them wherever they
// stand, so "ht<TAB>tp:<LF>//" reads as "http://".
constexpr bool is_dropped(char c) { return c == '\t' || c == '\n' || c == '\r'; }

constexpr bool is_scheme_char(char c) {
    return ascii::is_alnum(c) || c == '+' || c == '-' || c == '.';
}

constexpr bool is_slash(char c) { return c == '/' || c == '\\'; }

enum class SchemeKind { None, Other, Special };

// The scheme that ends at the colon at `colon`: the run of scheme characters
// before it (dropped characters ignored), which must start with a letter.
SchemeKind scheme_before(std::string_view text, size_t colon) {
    size_t begin = colon;
    while (begin > 0 && (is_scheme_char(text[begin - 1]) || is_dropped(text[begin - 1]))) --begin;
    char lowered[8];
    size_t n = 0;
    for (size_t i = begin; i < colon; ++i) {
        if (is_dropped(text[i])) continue;
        if (n == 0 && !ascii::is_alpha(text[i])) return SchemeKind::None;
        if (n < sizeof lowered) lowered[n] = ascii::to_lower(text[i]);
        ++n;
    }
    if (n == 0) return SchemeKind::None;
    if (n <= sizeof lowered)
        for (std::string_view special : kSpecialSchemes)
            if (std::string_view(lowered, n) == special) return SchemeKind::Special;
    return SchemeKind::Other;
}

// A place in a text where the authority of a URL starts, after its scheme,
// its colon and the slashes that follow. A strong start is one that no
// password plausibly holds: a special scheme, or a colon with two slashes.
struct AuthorityStart {
    size_t colon = std::string_view::npos;
    size_t at = std::string_view::npos;
    bool strong = false;
};

// The first authority start whose colon is at or after `from`: a colon
// followed by two slashes (any scheme, or none), a special scheme's colon
// followed by any number of slashes and backslashes, or another scheme's
// colon followed by at least one. Tabs and line breaks are skipped
// throughout. Anything else that may follow an authority fails closed: it is
// treated as one.
AuthorityStart next_authority(std::string_view text, size_t from) {
    for (size_t colon = text.find(':', from); colon != std::string_view::npos;
         colon = text.find(':', colon + 1)) {
        size_t end = colon + 1;
        size_t slashes = 0;
        bool two_slashes = true;  // so far, every one of the first two is "/"
        while (end < text.size() && (is_slash(text[end]) || is_dropped(text[end]))) {
            if (!is_dropped(text[end])) {
                if (slashes < 2 && text[end] != '/') two_slashes = false;
                ++slashes;
            }
            ++end;
        }
        two_slashes = two_slashes && slashes >= 2;
        const SchemeKind scheme = scheme_before(text, colon);
        if (two_slashes || scheme == SchemeKind::Special) return {colon, end, true};
        if (slashes > 0 && scheme == SchemeKind::Other) return {colon, end, false};
    }
    return {};
}

// The first strong authority start whose colon is at or after `from`.
AuthorityStart next_strong_authority(std::string_view text, size_t from) {
    AuthorityStart next = next_authority(text, from);
    while (next.at != std::string_view::npos && !next.strong) next = next_authority(text, next.at);
    return next;
}

// Where the user information of the URL whose authority starts at `start`
// ends: the position of its last "@" (from `start`), or npos when it has
// none. `next_url` is where the next URL begins (its colon), npos for none.
size_t user_info_end(std::string_view text, size_t start, size_t next_url) {
    const std::string_view rest = text.substr(start);
    const size_t run_end = rest.find_first_of("'/ \"");
    const std::string_view run = rest.substr(0, run_end);
    if (size_t at = run.rfind('@'); at != std::string_view::npos) return at;
    // The run ended early (or holds no "@"): a password may hold one of the
    // run's end characters. Look up to the next URL only, so that each URL of
    // a text is judged on its own; a weak start may be part of that password.
    const size_t end = next_url == std::string_view::npos ? next_url : next_url - start;
    return rest.substr(0, end).rfind('@');
}

// One piece of a fragment: a "name=value" piece loses its value, whatever
// the name (the implicit OAuth flow hands "#access_token=..." back there).
void append_fragment_piece(std::string& out, std::string_view piece) {
    const size_t eq = piece.find('=');
    if (eq == std::string_view::npos) {
        out.append(piece);
        return;
    }
    out.append(piece.substr(0, eq + 1));
    out.append(kMarker);
}

}  // namespace

bool is_sensitive_query_name(std::string_view name) {
    for (std::string_view s : kSensitiveQueryNames)
        if (ascii::equal_ignoring_case(name, s)) return true;
    return false;
}

bool is_secret_query_name(std::string_view name) {
    const std::string decoded = percent_decode(name);
    return is_sensitive_query_name(decoded) || names_secret(decoded);
}

std::string redact_url_credentials(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    // The next strong start, found once for all the URLs before it.
    AuthorityStart strong = next_strong_authority(text, 0);
    while (true) {
        const AuthorityStart start = next_authority(text, pos);
        if (start.at == std::string_view::npos) break;
        out.append(text.substr(pos, start.at - pos));
        pos = start.at;
        if (strong.colon != std::string_view::npos && strong.colon < start.at)
            strong = next_strong_authority(text, start.at);
        const size_t at = user_info_end(text, start.at, strong.colon);
        if (at == std::string_view::npos) continue;
        const std::string_view user = text.substr(start.at, at);
        const size_t colon = user.find(':');
        if (colon != std::string_view::npos) out.append(user.substr(0, colon + 1));
        out.append(kMarker);
        pos = start.at + at;  // the "@" and what follows are kept
    }
    out.append(text.substr(pos));
    return out;
}

std::string redact_query_string(std::string_view text) {
    const size_t q = text.find('?');
    const size_t hash = text.find('#');
    if (q == std::string_view::npos && hash == std::string_view::npos) return std::string(text);
    // Only a fragment: every piece of it is judged as a fragment piece.
    const bool query = q < hash;
    const size_t first = query ? q : hash;
    std::string out(text.substr(0, first + 1));
    std::string_view rest = text.substr(first + 1);
    bool in_fragment = !query;
    while (true) {
        // Pieces end at "&" or ";" (both separate parameters for servers),
        // and the separator is written back as it stood.
        const size_t sep = rest.find_first_of("&;");
        const std::string_view piece = rest.substr(0, sep);
        if (in_fragment) {
            append_fragment_piece(out, piece);
        } else {
            // A query piece ends at a "#": what follows is the fragment.
            const size_t h = piece.find('#');
            const std::string_view head = piece.substr(0, h);
            const size_t eq = head.find('=');
            if (eq != std::string_view::npos && is_secret_query_name(head.substr(0, eq))) {
                // The value takes a fragment that follows it along.
                out.append(head.substr(0, eq + 1));
                out.append(kMarker);
            } else {
                out.append(head);
                if (h != std::string_view::npos) {
                    out.push_back('#');
                    append_fragment_piece(out, piece.substr(h + 1));
                }
            }
            in_fragment = h != std::string_view::npos;
        }
        if (sep == std::string_view::npos) break;
        out.push_back(rest[sep]);
        rest.remove_prefix(sep + 1);
    }
    return out;
}

std::string redact_url_text(std::string_view text) {
    return redact_query_string(redact_url_credentials(text));
}

std::string shown_url(std::string_view url) { return escape_control_chars(redact_url_text(url)); }

}  // namespace corvane
