#pragma once
// The admin token the proxy would use, and the secret-file mode check that
// guards it. The file is opened once and judged and read through that one
// descriptor, so no other file can be swapped in between.
#include <optional>
#include <string>

#include "config/validate/check_context.hpp"

namespace corvane::config {

struct AdminConfig;

// The refusal of a secret file that group or others can write, when the
// file would be used (no `auth_token`).
std::optional<std::string> check_secret_file_mode(const AdminConfig& admin,
                                                  const CheckContext& ctx);

// The remembered token; else `auth_token` when set and not empty; else the
// trimmed secret file when its mode passes. A found token is remembered in
// the record's resolved-token cell. A secret file that fails the mode check
// here logs an ERROR event and gives no token.
std::optional<SecretString> effective_admin_token(const AdminConfig& admin,
                                                  const CheckContext& ctx);

}  // namespace corvane::config
