/*
 * Decides whether a name is secret-looking. It lowers the name and drops separators and blanks,
 * then searches the result for any of twelve fixed words as a substring.
 */
#include "util/secret_name.hpp"

#include <array>
#include <string>

#include "util/ascii_case.hpp"
#include "util/ascii_class.hpp"

namespace corvane {
namespace {

constexpr std::array<std::string_view, 12> kSecretWords = {
    "token",      "secret",    "password",   "passwd", "passphrase", "auth",
    "credential", "signature", "privatekey", "apikey", "accesskey",  "bearer",
};

// These characters vanish, so "pass_word", "pass-word", "pass.word" and "pass word" all normalise
// to "password".
constexpr bool is_dropped(char c) {
    return c == '_' || c == '-' || c == '.' || ascii::is_c_space(c);
}

// The name as the words are looked for in: lowered, separators and blanks
// dropped.
std::string normalised(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (char c : name)
        if (!is_dropped(c)) out.push_back(ascii::to_lower(c));
    return out;
}

}  // namespace

bool names_secret(std::string_view name) {
    // Normalised once, then each word is searched in it. "AWS_SECRET_ACCESS_KEY" becomes
    // "awssecretaccesskey", which holds "secret".
    const std::string text = normalised(name);
    for (std::string_view word : kSecretWords)
        if (text.find(word) != std::string::npos) return true;
    return false;
}

}  // namespace corvane
