#pragma once
// Reads the process arguments against the command table into ParsedArgs.
// Help, version and usage errors end the parse with the text to print and the
// exit status (0 on standard output, 2 on standard error).
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "command/args.hpp"

namespace corvane::cli {

struct ParseExit {
    std::string text;  // printed as is
    int status = 2;    // 0: standard output; otherwise standard error
};

// Looks an environment variable up; nullopt when it is not set.
using EnvLookup = std::function<std::optional<std::string_view>(std::string_view name)>;

// The process environment.
EnvLookup process_environment();

// `args` are the process arguments without the program name.
std::variant<ParsedArgs, ParseExit> parse_command_line(std::span<const std::string_view> args,
                                                       const EnvLookup& env);

}  // namespace corvane::cli
