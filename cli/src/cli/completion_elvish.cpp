// elvish: an argument completer that walks the words before the cursor to
// find the command path (skipping option values), then offers the command's
// sub-commands, options and positional values.
#include "cli/completion_model.hpp"

namespace corvane::cli::completion {
namespace {

std::string elvish_quoted(std::string_view text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'')
            out += "''";
        else
            out += c;
    }
    return out + "'";
}

std::string cand(std::string_view text, std::string_view description) {
    return "            cand " + elvish_quoted(text) + " " +
           elvish_quoted(first_line(description)) + "\n";
}

}  // namespace

std::string elvish_script() {
    const std::vector<Node> all = nodes();
    std::string s;
    s += "# elvish completion for corvane-cli\n";
    s += "use str\n\n";
    s += "set edit:completion:arg-completer[corvane-cli] = {|@words|\n";
    s += "    fn cand {|text desc|\n";
    s += "        edit:complex-candidate $text &display=$text'  '$desc\n";
    s += "    }\n";
    s += "    var value-options = [";
    for (const std::string& w : value_option_words()) s += " " + elvish_quoted(w);
    s += " ]\n";
    // The values of options that have them: after the option as the next
    // word, or joined to it by "=" (an optional value only so).
    const auto value_map = [&](std::string_view name, bool joined) {
        s += "    var " + std::string(name) + " = [\n";
        for (const auto& [n, o] : value_options(all, joined)) {
            s += "        &" + elvish_quoted(n->key(";") + "|--" + std::string(o->name)) + "= [";
            for (std::string_view v : completion_values(*o)) s += " " + elvish_quoted(v);
            s += " ]\n";
        }
        s += "    ]\n";
    };
    value_map("values", false);
    value_map("joined-values", true);
    s += "    var completions = [\n";
    for (const Node& n : all) {
        s += "        &" + elvish_quoted(n.key(";")) + "= {\n";
        for (const CommandDef& c : n.command->children()) s += cand(c.name, c.about);
        if (n.command->has_subcommands())
            s += cand("help", "Print this message or the help of the given subcommand(s)");
        for (const OptionDef* o : n.options) {
            if (o->positional) {
                for (std::string_view c : o->choices) s += cand(c, o->help);
                continue;
            }
            if (o->short_name) s += cand(std::string("-") + o->short_name, o->help);
            s += cand("--" + std::string(o->name), o->help);
        }
        s += cand("-h", "Print help");
        s += cand("--help", "Print help");
        if (n.is_root()) {
            s += cand("-V", "Print version");
            s += cand("--version", "Print version");
        }
        s += "        }\n";
    }
    s += "    ]\n";
    s += "    var command = 'corvane-cli'\n";
    s += "    var skip = $false\n";
    s += "    for word $words[1..-1] {\n";
    s += "        if $skip {\n";
    s += "            set skip = $false\n";
    s += "            continue\n";
    s += "        }\n";
    s += "        if (has-value $value-options $word) {\n";
    s += "            set skip = $true\n";
    s += "            continue\n";
    s += "        }\n";
    s += "        if (str:has-prefix $word '-') {\n";
    s += "            continue\n";
    s += "        }\n";
    s += "        var next = $command';'$word\n";
    s += "        if (has-key $completions $next) {\n";
    s += "            set command = $next\n";
    s += "        }\n";
    s += "    }\n";
    s += "    var cur = $words[-1]\n";
    s += "    var prev = $words[-2]\n";
    s += "    var eq = (str:index $cur '=')\n";
    s += "    if (and (str:has-prefix $cur '--') (> $eq 0) (has-key $joined-values "
         "$command'|'$cur[..$eq])) {\n";
    s += "        var opt = $cur[..$eq]\n";
    s += "        for v $joined-values[$command'|'$opt] {\n";
    s += "            edit:complex-candidate $opt'='$v\n";
    s += "        }\n";
    s += "    } elif (has-key $values $command'|'$prev) {\n";
    s += "        for v $values[$command'|'$prev] {\n";
    s += "            edit:complex-candidate $v\n";
    s += "        }\n";
    s += "    } else {\n";
    s += "        $completions[$command]\n";
    s += "    }\n";
    s += "}\n";
    return s;
}

}  // namespace corvane::cli::completion
