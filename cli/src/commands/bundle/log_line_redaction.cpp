#include "commands/bundle/log_line_redaction.hpp"

#include <array>

#include "util/ascii_case.hpp"
#include "util/ascii_class.hpp"
#include "util/secret_name.hpp"
#include "util/url_redaction.hpp"

namespace corvane::cli::bundle {
namespace {

constexpr std::string_view kMarker = "[REDACTED]";

constexpr std::array<std::string_view, 4> kSecretHeaders = {"authorization", "proxy-authorization",
                                                            "cookie", "set-cookie"};

enum class Kind { None, Header, Field };

bool is_name_char(char c) { return ascii::is_alnum(c) || c == '_' || c == '-'; }

// A name that is exactly a secret header, or one of the listed query
// parameter names: "key" alone names cache keys in this proxy's logs, so it
// is left out (in a query it is still hidden, see `redact_runs_with_queries`).
bool is_secret_name(std::string_view word) {
    for (std::string_view h : kSecretHeaders)
        if (ascii::equal_ignoring_case(word, h)) return true;
    return is_sensitive_query_name(word) && !ascii::equal_ignoring_case(word, "key");
}

// What a name before ":" or "=" announces: a secret header (the value runs to
// the end of its quoted text), a secret field, or nothing. A field is a
// secret when its name holds a secret word ("AWS_SECRET_ACCESS_KEY",
// "x_auth"), or when its part after a "_" or "-" is a secret header or a
// listed query name ("session_cookie", "db_pwd").
Kind kind_of(std::string_view name) {
    for (std::string_view h : kSecretHeaders)
        if (ascii::equal_ignoring_case(name, h)) return Kind::Header;
    if (names_secret(name)) return Kind::Field;
    for (size_t i = 0; i < name.size(); ++i)
        if ((i == 0 || name[i - 1] == '_' || name[i - 1] == '-') && is_secret_name(name.substr(i)))
            return Kind::Field;
    return Kind::None;
}

// Each run between blanks, quotes and backslashes that holds a query or a
// fragment has the query rule applied on its own, so a query never swallows
// the rest of the line.
std::string redact_runs_with_queries(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of(" \t\"'\\", start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view run = text.substr(start, end - start);
        if (run.find_first_of("?#") != std::string_view::npos)
            out += redact_query_string(run);
        else
            out += run;
        if (end < text.size()) out += text[end];
        start = end + 1;
    }
    return out;
}

// The end of a value that starts at `at`, and where its text starts (after an
// opening quote, which is kept, as is the closing one).
struct Extent {
    size_t begin;
    size_t end;
};

Extent value_extent(std::string_view s, size_t at, Kind kind) {
    if (s.substr(at).starts_with("\\\"")) {
        const size_t close = s.find("\\\"", at + 2);
        return {at + 2, close == std::string_view::npos ? s.size() : close};
    }
    if (at < s.size() && (s[at] == '"' || s[at] == '\'')) {
        const char quote = s[at];
        size_t i = at + 1;
        while (i < s.size() && s[i] != quote) i += s[i] == '\\' ? 2 : 1;
        return {at + 1, std::min(i, s.size())};
    }
    size_t i = at;
    if (kind == Kind::Header) {
        // To the end of the JSON text this header sits in, or of the line.
        while (i < s.size() && s[i] != '"') i += s[i] == '\\' ? 2 : 1;
        return {at, std::min(i, s.size())};
    }
    while (i < s.size() && std::string_view(" \t\"'\\&,;)]}>").find(s[i]) == std::string_view::npos)
        ++i;
    return {at, i};
}

}  // namespace

std::string redact_log_line(std::string_view line) {
    const std::string text = redact_runs_with_queries(redact_url_credentials(line));
    const std::string_view s = text;
    std::string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        if (!is_name_char(s[i]) || (i > 0 && is_name_char(s[i - 1]))) {
            out += s[i++];
            continue;
        }
        size_t end = i;
        while (end < s.size() && is_name_char(s[end])) ++end;
        const Kind kind = kind_of(s.substr(i, end - i));
        // After the name: a closing quote (plain or escaped), blanks, the
        // separator, blanks.
        size_t at = end;
        if (s.substr(at).starts_with("\\\""))
            at += 2;
        else if (at < s.size() && (s[at] == '"' || s[at] == '\''))
            ++at;
        while (at < s.size() && s[at] == ' ') ++at;
        if (kind == Kind::None || at >= s.size() || (s[at] != ':' && s[at] != '=')) {
            out.append(s.substr(i, end - i));
            i = end;
            continue;
        }
        // Blanks may follow the separator: "name: value", "name = value".
        ++at;
        while (at < s.size() && s[at] == ' ') ++at;
        if (s.substr(at).starts_with(kMarker)) {  // hidden already (a query value, a URL password)
            out.append(s.substr(i, at + kMarker.size() - i));
            i = at + kMarker.size();
            continue;
        }
        const Extent value = value_extent(s, at, kind);
        out.append(s.substr(i, value.begin - i));
        // An empty value stays as it is.
        out.append(value.end == value.begin ? std::string_view() : kMarker);
        i = value.end;
    }
    return out;
}

}  // namespace corvane::cli::bundle
