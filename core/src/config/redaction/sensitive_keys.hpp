#pragma once
// Which configuration keys hold secrets, recognised by name at any depth and
// in any table (including free-form ones the schema does not define).
//
//   is_sensitive_key("auth_token")        -> true
//   is_sensitive_key("admin.AUTH_TOKEN")  -> true  (last segment, case ignored)
//   is_sensitive_key("auth_token_file")   -> false (a longer name)
//   is_headers_key("health_check.headers") -> true
//   ends_in_sensitive_word("stripe_api_key") -> true
//   holds_secret_word("webhook_secret")    -> true
#include <string_view>

namespace corvane::config {

// The key, trimmed of white space and quotes, or its last dotted segment,
// names a secret ("auth_token", "password", "x-api-key", ...; ASCII case
// ignored).
bool is_sensitive_key(std::string_view key);

// The key (trimmed as above), or its last dotted segment, ends in one of
// those names after "_" or "-" ("stripe_api_key", "webhook-secret").
bool ends_in_sensitive_word(std::string_view key);

// The key holds a word that names a secret anywhere in it ("token",
// "secret", "password", "passwd", "auth", "credential", "signature",
// "private_key", "api_key", "apikey", "access_key"; ASCII case ignored), or
// ends in a sensitive name as above. A key that the schema does not declare
// (a misspelt or stray key, or one of a free-form table) is a secret when
// its name says so this loosely.
bool holds_secret_word(std::string_view key);

// The key, or its last dotted segment, is "headers" (ASCII case ignored):
// every value of the table under it is a secret.
bool is_headers_key(std::string_view key);

}  // namespace corvane::config
