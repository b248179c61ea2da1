#pragma once
// The one declarative description of the whole command line: commands,
// sub-commands, options, value types, defaults, environment fallbacks,
// possible values, help texts, which commands change state and which body
// runs each command. The parser, the help renderers, the completion
// generators, the token gate and the dispatcher all read this table.
#include <cstdint>
#include <span>
#include <string_view>

#include "command/bodies.hpp"

namespace corvane::cli {

enum class ValueType : uint8_t {
    Text,     // any UTF-8 text, the empty text included
    U16,      // decimal 0..65535, optional leading "+"
    U64,      // decimal 0..2^64-1, optional leading "+"
    Usize,    // decimal 0..SIZE_MAX, optional leading "+"
    Flag,     // no value; "true" when given
    OptBool,  // "--name" alone means true; a value only after "=": true or false
    Choice,   // one of `choices`
};

// What a value names, for shell completion.
enum class ValueHint : uint8_t { None, File, Url };

struct OptionDef {
    // Long name without dashes ("request-id"); for a positional argument the
    // field name ("url"). It is also the key of the value in ParsedArgs.
    std::string_view name;
    char short_name = 0;
    std::string_view value_name = {};  // "REQUEST_ID"; empty for flags
    ValueType type = ValueType::Text;
    ValueHint hint = ValueHint::None;
    std::string_view help = {};
    std::string_view long_help = {};  // the whole text for --help when it has more
    std::string_view default_value = {};
    std::string_view env = {};
    bool hide_env_value = false;  // the environment value is never shown
    bool secret = false;          // kept as SecretString in ParsedArgs
    bool positional = false;
    bool required = false;
    std::span<const std::string_view> choices = {};
    // Values that shell completion offers for a free-text option whose
    // meaningful values are known; the parser still takes any text.
    std::span<const std::string_view> suggested = {};
    std::span<const std::string_view> requires_all = {};  // names that must be given too
    std::span<const std::string_view> conflicts = {};     // names that must not be given too
};

// The body that runs a leaf command. Whether one was given is known at
// compile time (a function's address is not a constant for every build).
struct CommandBody {
    CommandResult (*run)(CommandContext&) = nullptr;
    bool given = false;

    constexpr CommandBody() = default;
    constexpr CommandBody(CommandResult (*body)(CommandContext&)) : run(body), given(true) {}
    explicit operator bool() const { return run != nullptr; }
    CommandResult operator()(CommandContext& ctx) const { return run(ctx); }
};

struct CommandDef {
    std::string_view name;
    std::string_view about;            // the short description (-h, command lists)
    std::string_view long_about = {};  // --help; the short one when empty
    std::span<const OptionDef> options = {};
    const CommandDef* subcommands = nullptr;
    size_t subcommand_count = 0;
    // The body that runs this command (leaf commands only).
    CommandBody body = {};
    bool changes_state = false;  // refused without an admin token
    // Goes on to load the configuration that start-up read to find the admin
    // URL: that reading is kept for it instead of being let go.
    bool loads_configuration = false;

    std::span<const CommandDef> children() const { return {subcommands, subcommand_count}; }
    bool has_subcommands() const { return subcommand_count != 0; }
    const CommandDef* child(std::string_view n) const;
    const OptionDef* option(std::string_view n) const;
    const OptionDef* short_option(char c) const;
};

// The values shell completion offers for the option: its choices, or the
// values suggested for free text.
inline std::span<const std::string_view> completion_values(const OptionDef& o) {
    return o.choices.empty() ? o.suggested : o.choices;
}

// The root command "corvane-cli": its options are the global options.
const CommandDef& root_command();

// The command at `path` below the root ({"admin", "purge"}), or nullptr.
const CommandDef* find_command(std::span<const std::string> path);

// The body of `completions`: writes the script for the chosen shell.
CommandResult run_completions(CommandContext& ctx);

}  // namespace corvane::cli
