#pragma once
// Start-up steps 6 and 7: the admin token (flag or environment, else the
// secret file) and the gate that refuses a state-changing command without one.
#include <optional>
#include <string_view>

#include "cli/command_table.hpp"
#include "cli/parser.hpp"
#include "command/args.hpp"
#include "config/validate/check_context.hpp"
#include "util/error.hpp"
#include "util/secret_string.hpp"

namespace corvane::cli {

inline constexpr std::string_view kDefaultSecretFile = "/var/run/corvane/admin.secret";

// The largest secret file that is read (the configuration check's limit).
using config::kSecretFileLimit;

// Never fails; may print the command-line token warning or the secret-file
// permission block on standard error.
std::optional<SecretString> resolve_admin_token(const ParsedArgs& args, const EnvLookup& env);

// The token of a secret file, or none: the file must be a regular file of at
// most kSecretFileLimit bytes in UTF-8 whose mode grants nothing to group or
// others (checked on the open descriptor); white space around it is trimmed.
std::optional<SecretString> read_secret_file(const std::string& path);

// Refuses a command that changes state when there is no token.
Result<void> check_token_gate(const CommandDef& command, bool have_token);

}  // namespace corvane::cli
