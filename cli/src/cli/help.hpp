#pragma once
// Help, usage and usage-error texts rendered from the command table.
#include <span>
#include <string>
#include <string_view>

#include "cli/command_table.hpp"
#include "cli/parser.hpp"

namespace corvane::cli {

// `path` runs from the root to the command concerned.
using CommandPath = std::span<const CommandDef* const>;

// "corvane-cli admin sign [OPTIONS] --path <PATH>"
std::string usage_line(CommandPath path);

// `-h` (short) or `--help` (long): descriptions, commands, arguments, options
// with their environment variables, defaults and possible values.
std::string render_help(CommandPath path, bool long_form, const EnvLookup& env);

// "error: {message}\n\nUsage: ...\n\nFor more information, try '--help'.\n"
std::string usage_error_text(CommandPath path, std::string_view message);

// How an option is written in messages: "--limit <LIMIT>", "--headers", "<URL>".
std::string option_display(const OptionDef& opt);

}  // namespace corvane::cli
