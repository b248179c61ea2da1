// bash: a function that walks the words before the cursor to find the command
// path (skipping option values), then offers that command's sub-commands,
// options, or the values of the option before the cursor.
#include "cli/completion_model.hpp"

namespace corvane::cli::completion {
namespace {

std::string join(const std::vector<std::string>& words, std::string_view sep) {
    std::string out;
    for (const std::string& w : words) {
        if (!out.empty()) out += sep;
        out += w;
    }
    return out;
}

std::string join(std::span<const std::string_view> words, std::string_view sep) {
    return join(std::vector<std::string>(words.begin(), words.end()), sep);
}

// Offers the option's values that start with the word in `cur`, and no file
// names when none does.
std::string values_reply(const OptionDef& o, std::string_view cur) {
    return "COMPREPLY=( $(compgen -W \"" + join(completion_values(o), " ") + "\" -- \"${" +
           std::string(cur) + "}\") ); compopt +o default +o bashdefault 2>/dev/null; return 0";
}

}  // namespace

std::string bash_script() {
    const std::vector<Node> all = nodes();
    std::string s;
    s += "# bash completion for corvane-cli\n";
    s += "_corvane_cli() {\n";
    s += "    local cur prev cmd w i skip=0\n";
    s += "    COMPREPLY=()\n";
    s += "    cur=\"${COMP_WORDS[COMP_CWORD]}\"\n";
    s += "    prev=\"\"\n";
    s += "    if (( COMP_CWORD > 0 )); then prev=\"${COMP_WORDS[COMP_CWORD-1]}\"; fi\n";
    s += "    cmd=\"corvane-cli\"\n";
    s += "    for (( i = 1; i < COMP_CWORD; i++ )); do\n";
    s += "        w=\"${COMP_WORDS[i]}\"\n";
    s += "        if (( skip )); then skip=0; continue; fi\n";
    s += "        case \"${w}\" in\n";
    s += "            " + join(value_option_words(), "|") + ") skip=1; continue ;;\n";
    s += "            -*) continue ;;\n";
    s += "        esac\n";
    s += "        case \"${cmd} ${w}\" in\n";
    for (const Node& n : all) {
        if (n.is_root()) continue;
        std::string k = n.key(" ");
        s += "            \"" + k + "\") cmd=\"" + k + "\" ;;\n";
    }
    s += "        esac\n";
    s += "    done\n";

    // A value joined to its option by "=": bash splits "--opt=va" into the
    // words "--opt", "=" and "va", and completes only the part after "=".
    s += "    local opt=\"\" vcur=\"${cur}\"\n";
    s += "    if [[ \"${cur}\" == \"=\" ]]; then opt=\"${prev}\"; vcur=\"\";\n";
    s += "    elif [[ \"${prev}\" == \"=\" ]] && (( COMP_CWORD > 1 )); then "
         "opt=\"${COMP_WORDS[COMP_CWORD-2]}\"; fi\n";
    s += "    case \"${cmd}|${opt}\" in\n";
    for (const auto& [n, o] : value_options(all, true))
        s += "        \"" + n->key(" ") + "|--" + std::string(o->name) + "\") " +
             values_reply(*o, "vcur") + " ;;\n";
    s += "    esac\n";

    // Values of the option before the cursor.
    s += "    case \"${cmd}|${prev}\" in\n";
    for (const Node& n : all) {
        for (const OptionDef* o : n.options) {
            if (o->positional || o->type == ValueType::Flag || o->type == ValueType::OptBool)
                continue;
            std::string pattern = "\"" + n.key(" ") + "|--" + std::string(o->name) + "\"";
            if (o->short_name)
                pattern += "|\"" + n.key(" ") + "|-" + std::string(1, o->short_name) + "\"";
            if (!completion_values(*o).empty())
                s += "        " + pattern + ") " + values_reply(*o, "cur") + " ;;\n";
            else if (o->hint == ValueHint::File)
                s += "        " + pattern +
                     ") COMPREPLY=( $(compgen -f -- \"${cur}\") ); return 0 ;;\n";
            else
                s += "        " + pattern + ") return 0 ;;\n";
        }
    }
    s += "    esac\n";

    s += "    case \"${cmd}\" in\n";
    for (const Node& n : all) {
        std::vector<std::string> words;
        for (const CommandDef& c : n.command->children()) words.emplace_back(c.name);
        if (n.command->has_subcommands()) words.emplace_back("help");
        for (const OptionDef* o : n.options) {
            if (o->positional) {
                for (std::string_view c : o->choices) words.emplace_back(c);
                continue;
            }
            if (o->short_name) words.push_back(std::string("-") + o->short_name);
            words.push_back("--" + std::string(o->name));
        }
        words.emplace_back("-h");
        words.emplace_back("--help");
        if (n.is_root()) {
            words.emplace_back("-V");
            words.emplace_back("--version");
        }
        s += "        \"" + n.key(" ") + "\")\n";
        s += "            COMPREPLY=( $(compgen -W \"" + join(words, " ") + "\" -- \"${cur}\") )\n";
        s += "            ;;\n";
    }
    s += "    esac\n";
    s += "    return 0\n";
    s += "}\n";
    s += "complete -F _corvane_cli -o bashdefault -o default corvane-cli\n";
    return s;
}

}  // namespace corvane::cli::completion
