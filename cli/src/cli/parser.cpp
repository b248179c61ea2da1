#include "cli/parser.hpp"

#include <cstdlib>
#include <limits>
#include <vector>

#include "cli/command_table.hpp"
#include "cli/help.hpp"
#include "cli/suggest.hpp"
#include "util/utf8.hpp"
#include "util/version.hpp"

namespace corvane::cli {
namespace {

std::string list_of(std::span<const std::string_view> names) {
    std::string s;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i) s += ", ";
        s += names[i];
    }
    return s;
}

// Reads a decimal number with an optional leading "+" no larger than `max`.
// Returns its plain decimal form, or sets `reason`.
std::optional<std::string> read_number(std::string_view text, uint64_t max, std::string& reason) {
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    if (digits.empty()) {
        reason = "cannot parse integer from empty string";
        return std::nullopt;
    }
    uint64_t n = 0;
    bool too_large = false;
    for (char c : digits) {
        if (c < '0' || c > '9') {
            reason = "invalid digit found in string";
            return std::nullopt;
        }
        uint64_t d = static_cast<uint64_t>(c - '0');
        if (n > (std::numeric_limits<uint64_t>::max() - d) / 10)
            too_large = true;
        else
            n = n * 10 + d;
    }
    if (too_large) {
        reason = "number too large to fit in target type";
        return std::nullopt;
    }
    if (n > max) {
        reason = std::to_string(n) + " is not in 0..=" + std::to_string(max);
        return std::nullopt;
    }
    return std::to_string(n);
}

class Parser {
  public:
    Parser(std::span<const std::string_view> args, const EnvLookup& env) : args_(args), env_(env) {
        path_.push_back(&root_command());
    }

    std::variant<ParsedArgs, ParseExit> run() {
        if (args_.empty()) return ParseExit{render_help(path_, false, env_), 2};
        for (const std::string_view tok : args_)
            if (!utf8::valid(tok))
                return error("invalid UTF-8 was detected in one or more arguments");

        for (pos_ = 0; pos_ < args_.size(); ++pos_) {
            std::string_view tok = args_[pos_];
            if (!only_positional_ && tok == "--") {
                only_positional_ = true;
                ++tokens_in_current_;
                continue;
            }
            ++tokens_in_current_;
            std::optional<ParseExit> stop;
            if (!only_positional_ && tok.size() > 2 && tok.starts_with("--"))
                stop = long_option(tok.substr(2));
            else if (!only_positional_ && tok.size() > 1 && tok[0] == '-' && tok != "--")
                stop = short_options(tok);
            else
                stop = word(tok);
            if (stop) return std::move(*stop);
        }
        if (auto stop = finish()) return std::move(*stop);
        for (size_t i = 1; i < path_.size(); ++i) out_.command.emplace_back(path_[i]->name);
        return std::move(out_);
    }

  private:
    const CommandDef& current() const { return *path_.back(); }

    ParseExit error(std::string_view message) const {
        return ParseExit{usage_error_text(path_, message), 2};
    }

    static std::string tip(std::string_view name) {
        return "\n\n  tip: did you mean `" + std::string(name) + "`?";
    }

    // For an unknown sub-command at args_[at]: the one it likely meant. A
    // name written with a blank for its dot ("config check") is found
    // whole; otherwise the closest name, if one is close.
    std::string command_tip(const CommandDef& cmd, size_t at) const {
        if (at + 1 < args_.size()) {
            const std::string dotted = std::string(args_[at]) + "." + std::string(args_[at + 1]);
            if (cmd.child(dotted)) return tip(dotted);
        }
        std::vector<std::string_view> names;
        for (const CommandDef& c : cmd.children()) names.push_back(c.name);
        names.push_back("help");
        if (auto near = closest_name(args_[at], names)) return tip(*near);
        return {};
    }

    // For an unknown long option: the closest one of this command and the
    // global options, if one is close.
    std::string option_tip(std::string_view name) const {
        std::vector<std::string_view> names;
        for (const OptionDef& o : current().options)
            if (!o.positional) names.push_back(o.name);
        if (path_.size() > 1)
            for (const OptionDef& o : path_.front()->options) names.push_back(o.name);
        names.push_back("help");
        if (path_.size() == 1) names.push_back("version");
        if (auto near = closest_name(name, names)) return tip("--" + std::string(*near));
        return {};
    }

    const OptionDef* find_long(std::string_view name) const {
        if (const OptionDef* o = current().option(name)) return o;
        return path_.front()->option(name);  // global options
    }

    std::optional<ParseExit> long_option(std::string_view body) {
        std::string_view name = body;
        std::optional<std::string_view> joined;
        if (size_t eq = body.find('='); eq != std::string_view::npos) {
            name = body.substr(0, eq);
            joined = body.substr(eq + 1);
        }
        if (name == "help" && !joined) return ParseExit{render_help(path_, true, env_), 0};
        if (name == "version" && !joined && path_.size() == 1) return version();
        const OptionDef* opt = find_long(name);
        if (!opt)
            return error("unexpected argument '--" + std::string(name) + "' found" +
                         option_tip(name));
        return take(*opt, joined, "--" + std::string(name));
    }

    std::optional<ParseExit> short_options(std::string_view tok) {
        for (size_t i = 1; i < tok.size(); ++i) {
            char c = tok[i];
            if (c == 'h') return ParseExit{render_help(path_, false, env_), 0};
            if (c == 'V' && path_.size() == 1) return version();
            const OptionDef* opt = current().short_option(c);
            if (!opt) return error("unexpected argument '-" + std::string(1, c) + "' found");
            if (opt->type == ValueType::Flag) {
                if (auto stop = take(*opt, std::nullopt, "-" + std::string(1, c))) return stop;
                continue;
            }
            std::optional<std::string_view> joined;
            if (i + 1 < tok.size()) {
                std::string_view rest = tok.substr(i + 1);
                if (rest.front() == '=') rest.remove_prefix(1);
                joined = rest;
            }
            return take(*opt, joined, "-" + std::string(1, c));
        }
        return std::nullopt;
    }

    // Stores the value of `opt`, written as `spelled`, joined to it or taken
    // from the next argument.
    std::optional<ParseExit> take(const OptionDef& opt, std::optional<std::string_view> joined,
                                  const std::string& spelled) {
        if (out_.given(opt.name))
            return error("the argument '" + option_display(opt) +
                         "' cannot be used multiple times");
        ValueSource source = ValueSource::Joined;
        std::string_view value;
        switch (opt.type) {
            case ValueType::Flag:
                if (joined)
                    return error("unexpected value '" + std::string(*joined) + "' for '" + spelled +
                                 "' found; no more were expected");
                value = "true";
                break;
            case ValueType::OptBool:
                value = joined ? *joined : std::string_view("true");
                break;
            default:
                if (joined) {
                    value = *joined;
                } else {
                    bool next_is_value = pos_ + 1 < args_.size() &&
                                         (args_[pos_ + 1].size() < 2 || args_[pos_ + 1][0] != '-');
                    if (!next_is_value)
                        return error("a value is required for '" + option_display(opt) +
                                     "' but none was supplied");
                    value = args_[++pos_];
                    source = ValueSource::Separate;
                }
        }
        return store(opt, value, source);
    }

    std::optional<ParseExit> store(const OptionDef& opt, std::string_view value,
                                   ValueSource source) {
        std::string normalised;
        std::string reason;
        switch (opt.type) {
            case ValueType::U16:
            case ValueType::U64:
            case ValueType::Usize: {
                uint64_t max = opt.type == ValueType::U16   ? 65535
                               : opt.type == ValueType::U64 ? std::numeric_limits<uint64_t>::max()
                                                            : std::numeric_limits<size_t>::max();
                auto n = read_number(value, max, reason);
                if (!n)
                    return error("invalid value '" + std::string(value) + "' for '" +
                                 option_display(opt) + "': " + reason);
                normalised = *n;
                value = normalised;
                break;
            }
            case ValueType::Choice:
            case ValueType::OptBool: {
                bool known = false;
                for (std::string_view c : opt.choices) known = known || c == value;
                if (!known)
                    return error("invalid value '" + std::string(value) + "' for '" +
                                 option_display(opt) +
                                 "'\n  [possible values: " + list_of(opt.choices) + "]");
                break;
            }
            default:
                break;
        }
        if (opt.secret)
            out_.secrets[std::string(opt.name)] = SecretString(value);
        else
            out_.values[std::string(opt.name)].emplace_back(value);
        out_.sources[std::string(opt.name)] = source;
        return std::nullopt;
    }

    std::optional<ParseExit> word(std::string_view tok) {
        const CommandDef& cmd = current();
        if (cmd.has_subcommands() && !only_positional_) {
            if (tok == "help") return help_subcommand();
            const CommandDef* sub = cmd.child(tok);
            if (!sub)
                return error("unrecognized subcommand '" + std::string(tok) + "'" +
                             command_tip(cmd, pos_));
            path_.push_back(sub);
            tokens_in_current_ = 0;
            positionals_taken_ = 0;
            return std::nullopt;
        }
        size_t seen = 0;
        for (const OptionDef& o : cmd.options) {
            if (!o.positional) continue;
            if (seen++ == positionals_taken_) {
                ++positionals_taken_;
                return store(o, tok, ValueSource::Separate);
            }
        }
        return error("unexpected argument '" + std::string(tok) + "' found");
    }

    // "help [COMMAND...]": the long help of the named command.
    std::optional<ParseExit> help_subcommand() {
        for (size_t i = pos_ + 1; i < args_.size(); ++i) {
            const CommandDef* sub = current().child(args_[i]);
            if (!sub)
                return error("unrecognized subcommand '" + std::string(args_[i]) + "'" +
                             command_tip(current(), i));
            path_.push_back(sub);
        }
        return ParseExit{render_help(path_, true, env_), 0};
    }

    ParseExit version() const {
        return ParseExit{std::string(kProgramName) + " " + std::string(kVersion) + "\n", 0};
    }

    std::optional<ParseExit> finish() {
        const CommandDef& cmd = current();
        if (cmd.has_subcommands()) {
            if (path_.size() > 1 && tokens_in_current_ == 0)
                return ParseExit{render_help(path_, false, env_), 2};
            std::vector<std::string_view> names;
            for (const CommandDef& c : cmd.children()) names.push_back(c.name);
            return error("a subcommand is required but one was not provided\n  [subcommands: " +
                         list_of(names) + "]");
        }
        // Environment fallbacks count as given.
        for (const CommandDef* c : path_) {
            for (const OptionDef& o : c->options) {
                if (o.positional || o.env.empty() || out_.given(o.name)) continue;
                std::optional<std::string_view> v = env_(o.env);
                if (!v) continue;
                if (!utf8::valid(*v))
                    return error("invalid UTF-8 was detected in the environment variable " +
                                 std::string(o.env));
                if (auto stop = store(o, *v, ValueSource::Environment)) return stop;
            }
        }
        for (const CommandDef* c : path_) {
            for (const OptionDef& o : c->options) {
                if (o.required && !out_.given(o.name))
                    return error("the following required arguments were not provided:\n  " +
                                 option_display(o));
            }
        }
        for (const CommandDef* c : path_) {
            for (const OptionDef& o : c->options) {
                if (!out_.given(o.name)) continue;
                for (std::string_view r : o.requires_all) {
                    if (out_.given(r)) continue;
                    return error("the following required arguments were not provided:\n  " +
                                 option_display(*find_in_path(r)));
                }
                for (std::string_view x : o.conflicts) {
                    if (!out_.given(x)) continue;
                    return error("the argument '" + option_display(o) + "' cannot be used with '" +
                                 option_display(*find_in_path(x)) + "'");
                }
            }
        }
        for (const CommandDef* c : path_)
            for (const OptionDef& o : c->options)
                if (!o.default_value.empty() && !out_.given(o.name))
                    out_.defaults[std::string(o.name)] = {std::string(o.default_value)};
        return std::nullopt;
    }

    const OptionDef* find_in_path(std::string_view name) const {
        for (const CommandDef* c : path_)
            for (const OptionDef& o : c->options)
                if (o.name == name) return &o;
        std::abort();  // the table names an option that does not exist
    }

    std::span<const std::string_view> args_;
    const EnvLookup& env_;
    std::vector<const CommandDef*> path_;
    ParsedArgs out_;
    size_t pos_ = 0;
    size_t tokens_in_current_ = 0;
    size_t positionals_taken_ = 0;
    bool only_positional_ = false;
};

}  // namespace

EnvLookup process_environment() {
    return [](std::string_view name) -> std::optional<std::string_view> {
        const char* v = std::getenv(std::string(name).c_str());
        if (!v) return std::nullopt;
        return std::string_view(v);
    };
}

std::variant<ParsedArgs, ParseExit> parse_command_line(std::span<const std::string_view> args,
                                                       const EnvLookup& env) {
    return Parser(args, env).run();
}

}  // namespace corvane::cli
