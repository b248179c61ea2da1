#include "config/redaction/url_credentials.hpp"

namespace corvane::config {

std::string redact_url_credentials(std::string_view text) {
    constexpr std::string_view kScheme = "://";
    std::string out;
    out.reserve(text.size());
    size_t rest = 0;
    while (true) {
        const size_t scheme = text.find(kScheme, rest);
        if (scheme == std::string_view::npos) break;
        out.append(text.substr(rest, scheme + kScheme.size() - rest));
        rest = scheme + kScheme.size();
        const size_t run_end = std::min(text.find_first_of("'/ \"", rest), text.size());
        size_t at = text.substr(rest, run_end - rest).rfind('@');
        if (at == std::string_view::npos) {
            // Each URL on its own: an "@" counts only before the next "://".
            const size_t next = std::min(text.find(kScheme, rest), text.size());
            at = text.substr(rest, next - rest).rfind('@');
            if (at == std::string_view::npos) continue;
        }
        const std::string_view user_info = text.substr(rest, at);
        const size_t colon = user_info.find(':');
        if (colon == std::string_view::npos) out += "[REDACTED]";
        else {
            out.append(user_info.substr(0, colon));
            out += ":[REDACTED]";
        }
        rest += at;  // the "@" stays
    }
    out.append(text.substr(rest));
    return out;
}

}  // namespace corvane::config
