#pragma once
// The custom `[tls].ciphers` list: which names this build can serve.
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace corvane::config {

// The refusal text of a list naming a cipher this build does not know, or the
// warnings (zero or one) of an acceptable list. Names are split at colons and
// trimmed; DHE names and CBC suites of an OpenSSL list are skipped silently.
struct CipherListRefusal {
    std::string text;
};
using CipherListVerdict = std::variant<CipherListRefusal, std::vector<std::string>>;

CipherListVerdict validate_tls_ciphers(std::string_view list);

// "[tls].ciphers = {quoted list}: {text}." as the refusal and the warning show it.
std::string cipher_list_message(std::string_view list, std::string_view text);

}  // namespace corvane::config
