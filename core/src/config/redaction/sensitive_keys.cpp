#include "config/redaction/sensitive_keys.hpp"

#include <array>

#include "util/ascii_case.hpp"
#include "util/unicode_space.hpp"

namespace corvane::config {
namespace {

constexpr std::array<std::string_view, 13> kSensitiveKeys = {
    "auth_token", "auth_tokens",         "read_tokens",  "purge_tokens", "signing_secret",
    "secret",     "client_key_password", "password",     "api_key",      "api-key",
    "x-api-key",  "authorization",       "cached_token",
};

std::string_view strip(std::string_view s, char c) {
    while (!s.empty() && s.front() == c) s.remove_prefix(1);
    while (!s.empty() && s.back() == c) s.remove_suffix(1);
    return s;
}

std::string_view last_segment(std::string_view s) {
    const size_t dot = s.rfind('.');
    return dot == std::string_view::npos ? s : s.substr(dot + 1);
}

// The key trimmed of white space and quotes, and its last dotted segment:
// the two texts a key is judged by.
struct KeyTexts {
    std::string_view whole;
    std::string_view last;
};

KeyTexts key_texts(std::string_view key) {
    const std::string_view whole = strip(strip(trim_unicode_whitespace(key), '"'), '\'');
    return {whole, strip(last_segment(whole), '"')};
}

}  // namespace

bool is_sensitive_key(std::string_view key) {
    const auto [whole, last] = key_texts(key);
    for (std::string_view name : kSensitiveKeys)
        if (ascii::equal_ignoring_case(whole, name) || ascii::equal_ignoring_case(last, name))
            return true;
    return false;
}

bool is_headers_key(std::string_view key) {
    const std::string_view whole = strip(trim_unicode_whitespace(key), '"');
    return ascii::equal_ignoring_case(strip(last_segment(whole), '"'), "headers");
}

}  // namespace corvane::config
