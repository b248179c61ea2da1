#include "config/redaction/sensitive_keys.hpp"

#include <array>

#include "util/ascii_case.hpp"
#include "util/unicode_space.hpp"
#include "util/url_redaction.hpp"

namespace corvane::config {
namespace {

constexpr std::array<std::string_view, 13> kSensitiveKeys = {
    "auth_token", "auth_tokens",         "read_tokens",  "purge_tokens", "signing_secret",
    "secret",     "client_key_password", "password",     "api_key",      "api-key",
    "x-api-key",  "authorization",       "cached_token",
};

constexpr std::array<std::string_view, 11> kSecretWords = {
    "token",     "secret",      "password", "passwd", "auth",       "credential",
    "signature", "private_key", "api_key",  "apikey", "access_key",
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

bool ends_in_sensitive_word(std::string_view key) {
    const auto [whole, last] = key_texts(key);
    auto ends_in = [](std::string_view text, std::string_view word) {
        if (text.size() <= word.size()) return false;
        const char before = text[text.size() - word.size() - 1];
        return (before == '_' || before == '-') &&
               ascii::equal_ignoring_case(text.substr(text.size() - word.size()), word);
    };
    for (std::string_view name : kSensitiveKeys)
        if (ends_in(whole, name) || ends_in(last, name)) return true;
    return false;
}

bool holds_secret_word(std::string_view key) {
    for (std::string_view word : kSecretWords)
        if (ascii::contains_ignoring_case(key, word)) return true;
    return ends_in_sensitive_word(key);
}

bool is_headers_key(std::string_view key) {
    const std::string_view whole = strip(trim_unicode_whitespace(key), '"');
    return ascii::equal_ignoring_case(strip(last_segment(whole), '"'), "headers");
}

}  // namespace corvane::config
