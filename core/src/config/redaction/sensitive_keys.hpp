#pragma once
// Which configuration keys hold secrets, recognised by name at any depth and
// in any table (including free-form ones the schema does not define).
//
//   is_sensitive_key("auth_token")        -> true
//   is_sensitive_key("admin.AUTH_TOKEN")  -> true  (last segment, case ignored)
//   is_sensitive_key("auth_token_file")   -> false (a longer name)
//   is_headers_key("health_check.headers") -> true
#include <string_view>

namespace corvane::config {

// The key, trimmed of white space and quotes, or its last dotted segment,
// names a secret ("auth_token", "password", "x-api-key", ...; ASCII case
// ignored).
bool is_sensitive_key(std::string_view key);

// The key, or its last dotted segment, is "headers" (ASCII case ignored):
// every value of the table under it is a secret.
bool is_headers_key(std::string_view key);

}  // namespace corvane::config
