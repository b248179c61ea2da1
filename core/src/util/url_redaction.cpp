#include "util/url_redaction.hpp"

#include <array>

#include "util/ascii_case.hpp"

namespace corvane {
namespace {

constexpr std::string_view kMarker = "[REDACTED]";

constexpr std::array<std::string_view, 11> kSensitiveQueryNames = {
    "key",          "token",    "apikey", "secret", "passwd",    "api_key",
    "access_token", "password", "pwd",    "sig",    "signature",
};

// Where the user information of the URL starting at `rest` (just after its
// "://") ends: the position of its last "@", or npos when it has none.
size_t user_info_end(std::string_view rest) {
    const size_t run_end = rest.find_first_of("'/ \"");
    const std::string_view run = rest.substr(0, run_end);
    if (size_t at = run.rfind('@'); at != std::string_view::npos) return at;
    // The run ended early (or holds no "@"): a password may hold one of the
    // run's end characters. Look up to the next URL only.
    const std::string_view url = rest.substr(0, rest.find("://"));
    return url.rfind('@');
}

}  // namespace

bool is_sensitive_query_name(std::string_view name) {
    for (std::string_view s : kSensitiveQueryNames)
        if (ascii::equal_ignoring_case(name, s)) return true;
    return false;
}

std::string redact_url_credentials(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::string_view rest = text;
    while (true) {
        const size_t sep = rest.find("://");
        if (sep == std::string_view::npos) break;
        out.append(rest.substr(0, sep + 3));
        rest.remove_prefix(sep + 3);
        const size_t at = user_info_end(rest);
        if (at == std::string_view::npos) continue;
        const std::string_view user = rest.substr(0, at);
        const size_t colon = user.find(':');
        if (colon != std::string_view::npos) {
            out.append(user.substr(0, colon + 1));
        }
        out.append(kMarker);
        rest.remove_prefix(at);  // the "@" and what follows are kept
    }
    out.append(rest);
    return out;
}

std::string redact_query_string(std::string_view text) {
    const size_t q = text.find('?');
    if (q == std::string_view::npos) return std::string(text);
    std::string out(text.substr(0, q + 1));
    std::string_view rest = text.substr(q + 1);
    while (true) {
        const size_t amp = rest.find('&');
        const std::string_view piece = rest.substr(0, amp);
        const size_t eq = piece.find('=');
        if (eq != std::string_view::npos && is_sensitive_query_name(piece.substr(0, eq))) {
            out.append(piece.substr(0, eq + 1));
            out.append(kMarker);
        } else {
            out.append(piece);
        }
        if (amp == std::string_view::npos) break;
        out.push_back('&');
        rest.remove_prefix(amp + 1);
    }
    return out;
}

std::string redact_url_text(std::string_view text) {
    return redact_query_string(redact_url_credentials(text));
}

}  // namespace corvane
