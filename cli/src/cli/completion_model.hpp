#pragma once
// What every completion generator reads from the command table: each command
// with its path, the options it accepts, and the option spellings that take
// their value from the next word.
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_table.hpp"

namespace corvane::cli::completion {

struct Node {
    std::vector<std::string_view> path;  // empty for the root
    const CommandDef* command;
    std::vector<const OptionDef*> options;  // its own, then the global options
    bool is_root() const { return path.empty(); }
    // The path joined with `sep`, after the program name when `with_program`.
    std::string key(std::string_view sep, bool with_program = true) const;
};

// The root first, then every command depth first in table order.
std::vector<Node> nodes();

// An option whose values completion offers, with its command.
struct ValueOption {
    const Node* node;
    const OptionDef* option;
};

// The options of `all` that have values to offer: those whose value may be
// the next word (`joined` false; an optional value comes only after "="), or
// every one, for a value joined to the option by "=" (`joined` true).
std::vector<ValueOption> value_options(const std::vector<Node>& all, bool joined);

// "--admin-url", "-r", ...: options whose value may be the next word.
std::vector<std::string> value_option_words();

// Quotes `text` for a single-quoted shell word ('...'), escaping a single
// quote the way the shell needs: "'\\''" (POSIX) or "''" (PowerShell) etc.
std::string single_quoted_posix(std::string_view text);

// The first line of a help text, for one-line descriptions.
std::string_view first_line(std::string_view text);

std::string bash_script();
std::string zsh_script();
std::string fish_script();
std::string powershell_script();
std::string elvish_script();

}  // namespace corvane::cli::completion
