#include "cli/help.hpp"

#include <algorithm>
#include <vector>

#include "base/text.hpp"
#include "util/url_redaction.hpp"
#include "util/utf8.hpp"

namespace corvane::cli {
namespace {

constexpr std::string_view kHelpSubcommandAbout =
    "Print this message or the help of the given subcommand(s)";

std::string join_names(CommandPath path) {
    std::string out;
    for (const CommandDef* c : path) {
        if (!out.empty()) out += ' ';
        out += c->name;
    }
    return out;
}

// The options of a command as the help lists them: its own, then the global
// options (the root's), then the built-in flags.
struct Row {
    std::string left;
    std::string_view help;
    std::string_view long_help;
    const OptionDef* opt = nullptr;
};

std::string option_left(const OptionDef& o) {
    std::string s;
    if (o.short_name) {
        s += '-';
        s += o.short_name;
        s += ", ";
    } else {
        s += "    ";
    }
    s += option_display(o);
    return s;
}

std::vector<Row> option_rows(CommandPath path, bool long_form) {
    std::vector<Row> rows;
    const CommandDef& cmd = *path.back();
    for (const OptionDef& o : cmd.options)
        if (!o.positional) rows.push_back({option_left(o), o.help, o.long_help, &o});
    if (path.size() > 1)
        for (const OptionDef& o : path.front()->options)
            rows.push_back({option_left(o), o.help, o.long_help, &o});
    rows.push_back(
        {"-h, --help",
         long_form ? "Print help (see a summary with '-h')" : "Print help (see more with '--help')",
         {},
         nullptr});
    if (path.size() == 1) rows.push_back({"-V, --version", "Print version", {}, nullptr});
    return rows;
}

std::vector<std::string> annotations(const OptionDef& o, const EnvLookup& env) {
    std::vector<std::string> out;
    if (!o.env.empty()) {
        std::string a = "[env: " + std::string(o.env);
        if (!o.hide_env_value) {
            a += '=';
            // A URL taken from the environment may carry a password: the
            // help shows it the way every printed URL is shown.
            if (auto v = env(o.env))
                a += o.hint == ValueHint::Url ? shown_url(*v) : escape_control_chars(*v);
        }
        a += ']';
        out.push_back(std::move(a));
    }
    if (!o.default_value.empty()) out.push_back("[default: " + std::string(o.default_value) + "]");
    if (!o.choices.empty()) {
        std::string a = "[possible values: ";
        for (size_t i = 0; i < o.choices.size(); ++i) {
            if (i) a += ", ";
            a += o.choices[i];
        }
        out.push_back(a + "]");
    }
    return out;
}

size_t width(std::string_view s) { return utf8::valid(s) ? utf8::count_chars(s) : s.size(); }

// Appends `text` with every line after the first indented by `indent` spaces
// (empty lines stay empty).
void append_indented(std::string& out, std::string_view text, size_t indent) {
    size_t start = 0;
    bool first = true;
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        std::string_view line =
            text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        if (!first) {
            out += '\n';
            if (!line.empty()) out.append(indent, ' ');
        }
        out += line;
        first = false;
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
}

// A two-column table: names padded to the widest, then the text.
void append_table(std::string& out, const std::vector<std::pair<std::string, std::string>>& rows) {
    size_t w = 0;
    for (const auto& [l, r] : rows) w = std::max(w, width(l));
    for (const auto& [l, r] : rows) {
        out += "  ";
        out += l;
        if (!r.empty()) {
            out.append(w - width(l) + 2, ' ');
            append_indented(out, r, w + 4);
        }
        out += '\n';
    }
}

}  // namespace

std::string option_display(const OptionDef& o) {
    if (o.positional) return "<" + std::string(o.value_name) + ">";
    std::string s = "--" + std::string(o.name);
    if (o.type == ValueType::Flag) return s;
    if (o.type == ValueType::OptBool) return s + "[=<" + std::string(o.value_name) + ">]";
    return s + " <" + std::string(o.value_name) + ">";
}

std::string usage_line(CommandPath path) {
    const CommandDef& cmd = *path.back();
    std::string s = join_names(path);
    bool any_option = !path.front()->options.empty();
    for (const OptionDef& o : cmd.options)
        if (!o.positional && !o.required) any_option = true;
    if (any_option) s += " [OPTIONS]";
    for (const OptionDef& o : cmd.options)
        if (!o.positional && o.required) s += " " + option_display(o);
    for (const OptionDef& o : cmd.options) {
        if (!o.positional) continue;
        s += o.required ? " " + option_display(o) : " [" + std::string(o.value_name) + "]";
    }
    if (cmd.has_subcommands()) s += " <COMMAND>";
    return s;
}

std::string render_help(CommandPath path, bool long_form, const EnvLookup& env) {
    const CommandDef& cmd = *path.back();
    std::string out;
    out += long_form && !cmd.long_about.empty() ? cmd.long_about : cmd.about;
    out += "\n\nUsage: " + usage_line(path) + "\n";

    if (cmd.has_subcommands()) {
        std::vector<std::pair<std::string, std::string>> rows;
        for (const CommandDef& c : cmd.children())
            rows.emplace_back(std::string(c.name), std::string(c.about));
        rows.emplace_back("help", std::string(kHelpSubcommandAbout));
        out += "\nCommands:\n";
        append_table(out, rows);
    }

    std::vector<std::pair<std::string, std::string>> positionals;
    for (const OptionDef& o : cmd.options) {
        if (!o.positional) continue;
        std::string text(o.help);
        for (const std::string& a : annotations(o, env)) text += (long_form ? "\n\n" : " ") + a;
        positionals.emplace_back(option_display(o), std::move(text));
    }

    std::vector<Row> rows = option_rows(path, long_form);
    if (!long_form) {
        if (!positionals.empty()) {
            out += "\nArguments:\n";
            append_table(out, positionals);
        }
        std::vector<std::pair<std::string, std::string>> table;
        for (const Row& r : rows) {
            std::string text(r.help);
            if (r.opt)
                for (const std::string& a : annotations(*r.opt, env)) text += " " + a;
            table.emplace_back(r.left, std::move(text));
        }
        out += "\nOptions:\n";
        append_table(out, table);
        return out;
    }

    // Long form: each entry on its own line, its text below, indented.
    auto entry = [&](std::string_view left, std::string_view text,
                     const std::vector<std::string>& notes) {
        out += "  ";
        out += left;
        out += "\n          ";
        append_indented(out, text, 10);
        if (!notes.empty()) {
            out += "\n";
            for (const std::string& n : notes) out += "\n          " + n;
        }
        out += "\n\n";
    };
    // Every entry ends in a blank line, which also separates the sections.
    if (!positionals.empty()) {
        out += "\nArguments:\n";
        for (const OptionDef& o : cmd.options)
            if (o.positional) entry(option_display(o), o.help, annotations(o, env));
    } else {
        out += "\n";
    }
    out += "Options:\n";
    for (const Row& r : rows) {
        std::string_view text = r.long_help.empty() ? r.help : r.long_help;
        entry(r.left, text, r.opt ? annotations(*r.opt, env) : std::vector<std::string>{});
    }
    out.pop_back();  // one line break at the end
    return out;
}

std::string usage_error_text(CommandPath path, std::string_view message) {
    return "error: " + std::string(message) + "\n\nUsage: " + usage_line(path) +
           "\n\nFor more information, try '--help'.\n";
}

}  // namespace corvane::cli
