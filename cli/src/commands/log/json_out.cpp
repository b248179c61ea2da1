#include "commands/log/json_out.hpp"

#include <algorithm>

#include "util/ascii_scan.hpp"
#include "util/json_text.hpp"
#include "util/utf8.hpp"

namespace corvane::cli::json_out {

char* detail::write_string_rest(char* at, const std::string& text, size_t i) {
    const size_t readable = ascii::readable_bytes(text);
    for (;;) {
        // Plain ASCII, the usual case, copied sixteen bytes at a time.
        i = ascii::copy_run<true, '"', '\\'>(text, i, at, readable);
        if (i == text.size()) break;
        const auto b = static_cast<unsigned char>(text[i]);
        char32_t cp = b;
        size_t n = 1;
        if (b >= 0x80) {
            n = utf8::decode(text, i, cp);
            if (n == 0) {  // cannot happen for text read from JSON; keep the output valid
                cp = 0xFFFD;
                n = 1;
            } else if (!json::unsafe_on_a_terminal(
                           cp)) {  // the C1 controls, bidirectional formatting
                at = std::copy_n(text.data() + i, n, at);
                i += n;
                continue;
            }
        }
        at = json::write_escape(at, cp);
        i += n;
    }
    return at;
}

}  // namespace corvane::cli::json_out
