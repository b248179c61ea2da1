// fish: one `complete` line per command, option and value, guarded by a
// function that finds the command path in the words typed so far.
#include "cli/completion_model.hpp"

namespace corvane::cli::completion {
namespace {

std::string fish_quoted(std::string_view text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'' || c == '\\') out += '\\';
        out += c;
    }
    return out + "'";
}

}  // namespace

std::string fish_script() {
    const std::vector<Node> all = nodes();
    std::string s;
    s += "# fish completion for corvane-cli\n";
    s += "set -g __corvane_cli_commands";
    for (const Node& n : all)
        if (!n.is_root()) s += " " + fish_quoted(n.key(" ", false));
    s += "\n\n";
    s += "# True when the command path typed so far is exactly the arguments.\n";
    s += "function __corvane_cli_path\n";
    s += "    set -l tokens (commandline -opc)\n";
    s += "    set -e tokens[1]\n";
    s += "    set -l path\n";
    s += "    set -l skip 0\n";
    s += "    for t in $tokens\n";
    s += "        if test $skip = 1\n";
    s += "            set skip 0\n";
    s += "            continue\n";
    s += "        end\n";
    s += "        switch $t\n";
    s += "            case";
    for (const std::string& w : value_option_words()) s += " " + fish_quoted(w);
    s += "\n                set skip 1\n";
    s += "                continue\n";
    s += "            case '-*'\n";
    s += "                continue\n";
    s += "        end\n";
    s += "        set -l candidate (string join ' ' -- $path $t)\n";
    s += "        if contains -- $candidate $__corvane_cli_commands\n";
    s += "            set path $path $t\n";
    s += "        end\n";
    s += "    end\n";
    s += "    set -l joined (string join ' ' -- $path)\n";
    s += "    test \"$joined\" = \"$argv\"\n";
    s += "end\n\n";
    s += "complete -c corvane-cli -f\n";

    for (const Node& n : all) {
        std::string cond = " -n " + fish_quoted("__corvane_cli_path " + n.key(" ", false));
        std::string base = "complete -c corvane-cli" + cond;
        for (const CommandDef& c : n.command->children())
            s += base + " -a " + fish_quoted(c.name) + " -d " + fish_quoted(first_line(c.about)) +
                 "\n";
        if (n.command->has_subcommands())
            s += base + " -a help -d " +
                 fish_quoted("Print this message or the help of the given subcommand(s)") + "\n";
        // Own options and positional values; the global options follow once.
        for (const OptionDef& o : n.command->options) {
            if (n.is_root()) break;
            if (o.positional) {
                if (!o.choices.empty()) {
                    std::string values;
                    for (std::string_view c : o.choices)
                        values += (values.empty() ? "" : " ") + std::string(c);
                    s += base + " -a " + fish_quoted(values) + "\n";
                }
                continue;
            }
            std::string line = base;
            if (o.short_name) line += " -s " + std::string(1, o.short_name);
            line += " -l " + std::string(o.name) + " -d " + fish_quoted(first_line(o.help));
            if (!completion_values(o).empty()) {
                std::string values;
                for (std::string_view v : completion_values(o))
                    values += (values.empty() ? "" : " ") + std::string(v);
                // An optional value comes only after "=": not -r.
                line +=
                    (o.type == ValueType::OptBool ? " -f -a " : " -x -a ") + fish_quoted(values);
            } else if (o.type != ValueType::Flag) {
                line += o.hint == ValueHint::File ? " -r -F" : " -r";
            }
            s += line + "\n";
        }
    }
    for (const OptionDef& o : root_command().options) {
        std::string line = "complete -c corvane-cli -l " + std::string(o.name) + " -d " +
                           fish_quoted(first_line(o.help));
        if (o.type != ValueType::Flag) line += o.hint == ValueHint::File ? " -r -F" : " -r";
        s += line + "\n";
    }
    s += "complete -c corvane-cli -s h -l help -d 'Print help'\n";
    s += "complete -c corvane-cli -n '__corvane_cli_path' -s V -l version -d 'Print version'\n";
    return s;
}

}  // namespace corvane::cli::completion
