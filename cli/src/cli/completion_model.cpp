#include "cli/completion_model.hpp"

#include <algorithm>
#include <functional>

namespace corvane::cli::completion {

std::string Node::key(std::string_view sep, bool with_program) const {
    std::string out = with_program ? "corvane-cli" : "";
    for (std::string_view p : path) {
        if (!out.empty()) out += sep;
        out += p;
    }
    return out;
}

std::vector<Node> nodes() {
    std::vector<Node> out;
    const CommandDef& root = root_command();
    std::function<void(const CommandDef&, std::vector<std::string_view>)> visit =
        [&](const CommandDef& cmd, std::vector<std::string_view> path) {
            Node n{path, &cmd, {}};
            for (const OptionDef& o : cmd.options) n.options.push_back(&o);
            if (&cmd != &root)
                for (const OptionDef& o : root.options) n.options.push_back(&o);
            out.push_back(std::move(n));
            for (const CommandDef& c : cmd.children()) {
                auto p = path;
                p.push_back(c.name);
                visit(c, std::move(p));
            }
        };
    visit(root, {});
    return out;
}

std::vector<ValueOption> value_options(const std::vector<Node>& all, bool joined) {
    std::vector<ValueOption> out;
    for (const Node& n : all)
        for (const OptionDef* o : n.options)
            if (!o->positional && !completion_values(*o).empty() &&
                (joined || o->type != ValueType::OptBool))
                out.push_back({&n, o});
    return out;
}

std::vector<std::string> value_option_words() {
    std::vector<std::string> out;
    auto add = [&](std::string w) {
        if (std::find(out.begin(), out.end(), w) == out.end()) out.push_back(std::move(w));
    };
    for (const Node& n : nodes()) {
        for (const OptionDef* o : n.options) {
            if (o->positional || o->type == ValueType::Flag || o->type == ValueType::OptBool)
                continue;
            add("--" + std::string(o->name));
            if (o->short_name) add(std::string("-") + o->short_name);
        }
    }
    return out;
}

std::string single_quoted_posix(std::string_view text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

std::string_view first_line(std::string_view text) { return text.substr(0, text.find('\n')); }

}  // namespace corvane::cli::completion
