// PowerShell: a native argument completer that walks the command elements
// before the cursor to find the command path (skipping option values), then
// offers the command's sub-commands, options and positional values.
#include "cli/completion_model.hpp"

namespace corvane::cli::completion {
namespace {

std::string ps_quoted(std::string_view text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'')
            out += "''";
        else
            out += c;
    }
    return out + "'";
}

std::string result(std::string_view text, std::string_view kind, std::string_view tooltip) {
    return "            [CompletionResult]::new(" + ps_quoted(text) + ", " + ps_quoted(text) +
           ", [CompletionResultType]::" + std::string(kind) + ", " +
           ps_quoted(first_line(tooltip)) + ")\n";
}

}  // namespace

std::string powershell_script() {
    const std::vector<Node> all = nodes();
    std::string s;
    s += "# PowerShell completion for corvane-cli\n";
    s += "using namespace System.Management.Automation\n";
    s += "using namespace System.Management.Automation.Language\n\n";
    s += "Register-ArgumentCompleter -Native -CommandName 'corvane-cli' -ScriptBlock {\n";
    s += "    param($wordToComplete, $commandAst, $cursorPosition)\n\n";
    s += "    $valueOptions = @(";
    bool first = true;
    for (const std::string& w : value_option_words()) {
        s += (first ? "" : ", ") + ps_quoted(w);
        first = false;
    }
    s += ")\n";
    s += "    $known = @(";
    first = true;
    for (const Node& n : all) {
        if (n.is_root()) continue;
        s += (first ? "" : ", ") + ps_quoted(n.key(";"));
        first = false;
    }
    s += ")\n";
    // The values of options that have them: after the option as the next
    // word, or joined to it by "=" (an optional value only so).
    const auto value_map = [&](std::string_view name, bool joined) {
        s += "    $" + std::string(name) + " = @{\n";
        for (const auto& [n, o] : value_options(all, joined)) {
            s += "        " + ps_quoted(n->key(";") + "|--" + std::string(o->name)) + " = @(";
            bool first_value = true;
            for (std::string_view v : completion_values(*o)) {
                s += (first_value ? "" : ", ") + ps_quoted(v);
                first_value = false;
            }
            s += ")\n";
        }
        s += "    }\n";
    };
    value_map("values", false);
    value_map("joinedValues", true);
    s += "    $command = 'corvane-cli'\n";
    s += "    $prev = ''\n";
    s += "    $skip = $false\n";
    s += "    foreach ($element in $commandAst.CommandElements | Select-Object -Skip 1) {\n";
    s += "        if ($element.Extent.StartOffset -ge $cursorPosition) { break }\n";
    s += "        $word = $element.ToString()\n";
    s += "        if ($word -eq $wordToComplete -and $element.Extent.EndOffset -ge "
         "$cursorPosition) { break }\n";
    s += "        $prev = $word\n";
    s += "        if ($skip) { $skip = $false; continue }\n";
    s += "        if ($valueOptions -contains $word) { $skip = $true; continue }\n";
    s += "        if ($word.StartsWith('-')) { continue }\n";
    s += "        $next = \"$command;$word\"\n";
    s += "        if ($known -contains $next) { $command = $next }\n";
    s += "    }\n\n";
    s += "    if ($wordToComplete -match '^(--[^=]+)=' -and "
         "$joinedValues.ContainsKey(\"$command|$($Matches[1])\")) {\n";
    s += "        $opt = $Matches[1]\n";
    s += "        $joinedValues[\"$command|$opt\"] | Where-Object { \"$opt=$_\" -like "
         "\"$wordToComplete*\" } |\n";
    s += "            ForEach-Object { [CompletionResult]::new(\"$opt=$_\", $_, "
         "[CompletionResultType]::ParameterValue, $_) }\n";
    s += "        return\n";
    s += "    }\n";
    s += "    if ($values.ContainsKey(\"$command|$prev\")) {\n";
    s += "        $values[\"$command|$prev\"] | Where-Object { $_ -like \"$wordToComplete*\" } |\n";
    s += "            ForEach-Object { [CompletionResult]::new($_, $_, "
         "[CompletionResultType]::ParameterValue, $_) }\n";
    s += "        return\n";
    s += "    }\n\n";
    s += "    $completions = @(switch ($command) {\n";
    for (const Node& n : all) {
        s += "        " + ps_quoted(n.key(";")) + " {\n";
        for (const CommandDef& c : n.command->children())
            s += result(c.name, "ParameterValue", c.about);
        if (n.command->has_subcommands())
            s += result("help", "ParameterValue",
                        "Print this message or the help of the given subcommand(s)");
        for (const OptionDef* o : n.options) {
            if (o->positional) {
                for (std::string_view c : o->choices) s += result(c, "ParameterValue", o->help);
                continue;
            }
            if (o->short_name)
                s += result(std::string("-") + o->short_name, "ParameterName", o->help);
            s += result("--" + std::string(o->name), "ParameterName", o->help);
        }
        s += result("-h", "ParameterName", "Print help");
        s += result("--help", "ParameterName", "Print help");
        if (n.is_root()) {
            s += result("-V", "ParameterName", "Print version");
            s += result("--version", "ParameterName", "Print version");
        }
        s += "            break\n";
        s += "        }\n";
    }
    s += "    })\n\n";
    s += "    $completions.Where{ $_.CompletionText -like \"$wordToComplete*\" } |\n";
    s += "        Sort-Object -Property ListItemText\n";
    s += "}\n";
    return s;
}

}  // namespace corvane::cli::completion
