// zsh: a completion function for compsys. It walks the words before the
// cursor to find the command path (skipping option values), then offers the
// command's sub-commands and positional values, or its options after "-".
#include "cli/completion_model.hpp"

namespace corvane::cli::completion {
namespace {

// A "name:description" entry for _describe, single-quoted.
std::string entry(std::string_view name, std::string_view description) {
    std::string escaped;
    for (char c : name) {
        if (c == ':') escaped += '\\';
        escaped += c;
    }
    return single_quoted_posix(escaped + ":" + std::string(first_line(description)));
}

// Offers the option's values, described by its help line.
std::string values_reply(const OptionDef& o) {
    std::string s = "local -a values; values=(";
    for (std::string_view v : completion_values(o)) s += " " + entry(v, o.help);
    return s + " ); _describe -t values '" + std::string(o.value_name) + "' values; return";
}

}  // namespace

std::string zsh_script() {
    const std::vector<Node> all = nodes();
    std::string s;
    s += "#compdef corvane-cli\n\n";
    s += "_corvane-cli() {\n";
    s += "    local cmd=\"corvane-cli\" w prev i skip=0\n";
    s += "    local -a commands options\n";
    s += "    for (( i = 2; i < CURRENT; i++ )); do\n";
    s += "        w=\"${words[i]}\"\n";
    s += "        if (( skip )); then skip=0; continue; fi\n";
    s += "        case \"$w\" in\n";
    std::string pattern;
    for (const std::string& w : value_option_words()) pattern += (pattern.empty() ? "" : "|") + w;
    s += "            (" + pattern + ") skip=1; continue ;;\n";
    s += "            (-*) continue ;;\n";
    s += "        esac\n";
    s += "        case \"$cmd $w\" in\n";
    for (const Node& n : all) {
        if (n.is_root()) continue;
        std::string k = n.key(" ");
        s += "            (\"" + k + "\") cmd=\"" + k + "\" ;;\n";
    }
    s += "        esac\n";
    s += "    done\n";
    // A value joined to its option by "=".
    s += "    if [[ \"$PREFIX\" == --*=* ]]; then\n";
    s += "        case \"$cmd|${PREFIX%%=*}\" in\n";
    for (const auto& [n, o] : value_options(all, true))
        s += "            (\"" + n->key(" ") + "|--" + std::string(o->name) +
             "\") compset -P '*='; " + values_reply(*o) + " ;;\n";
    s += "        esac\n";
    s += "    fi\n";
    s += "    prev=\"${words[CURRENT-1]}\"\n";
    s += "    case \"$cmd|$prev\" in\n";
    for (const Node& n : all) {
        for (const OptionDef* o : n.options) {
            if (o->positional || o->type == ValueType::Flag || o->type == ValueType::OptBool)
                continue;
            std::string pat = "\"" + n.key(" ") + "|--" + std::string(o->name) + "\"";
            if (o->short_name)
                pat += "|\"" + n.key(" ") + "|-" + std::string(1, o->short_name) + "\"";
            if (!completion_values(*o).empty())
                s += "        (" + pat + ") " + values_reply(*o) + " ;;\n";
            else if (o->hint == ValueHint::File)
                s += "        (" + pat + ") _files; return ;;\n";
            else
                s += "        (" + pat + ") _message '" + std::string(o->value_name) +
                     "'; return ;;\n";
        }
    }
    s += "    esac\n";
    s += "    case \"$cmd\" in\n";
    for (const Node& n : all) {
        s += "        (\"" + n.key(" ") + "\")\n";
        s += "            commands=(";
        for (const CommandDef& c : n.command->children())
            s += "\n                " + entry(c.name, c.about);
        if (n.command->has_subcommands())
            s += "\n                " +
                 entry("help", "Print this message or the help of the given subcommand(s)");
        for (const OptionDef* o : n.options)
            if (o->positional)
                for (std::string_view c : o->choices) s += "\n                " + entry(c, o->help);
        s += "\n            )\n";
        s += "            options=(";
        for (const OptionDef* o : n.options) {
            if (o->positional) continue;
            if (o->short_name)
                s += "\n                " + entry(std::string("-") + o->short_name, o->help);
            s += "\n                " + entry("--" + std::string(o->name), o->help);
        }
        s += "\n                " + entry("-h", "Print help") + "\n                " +
             entry("--help", "Print help");
        if (n.is_root())
            s += "\n                " + entry("-V", "Print version") + "\n                " +
                 entry("--version", "Print version");
        s += "\n            )\n";
        s += "            ;;\n";
    }
    s += "    esac\n";
    s += "    if [[ \"$PREFIX\" == -* ]]; then\n";
    s += "        _describe -t options 'option' options\n";
    s += "    elif (( ${#commands} )); then\n";
    s += "        _describe -t commands 'command' commands\n";
    s += "    else\n";
    s += "        _default\n";
    s += "    fi\n";
    s += "}\n\n";
    s += "if [ \"$funcstack[1]\" = \"_corvane-cli\" ]; then\n";
    s += "    _corvane-cli \"$@\"\n";
    s += "else\n";
    s += "    compdef _corvane-cli corvane-cli\n";
    s += "fi\n";
    return s;
}

}  // namespace corvane::cli::completion
