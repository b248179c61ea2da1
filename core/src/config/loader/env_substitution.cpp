/*
 * Replaces ${NAME} placeholders in TOML or JSON text with environment values, one line at a time.
 * substitute_lines splits on newlines, cuts each line into code and comment with
 * find_comment_start, and carries open multi-line string state across lines. LineSubstituter scans
 * only the code, tracking which string kind each placeholder stands in, so insert can escape, pass
 * or refuse the value. Unset names are gathered and reported together at the end; control
 * characters or unfit literals stop at once. Output size is checked after each value and line, and
 * input_column maps output positions back through recorded replacements.
 */
#include "config/loader/env_substitution.hpp"

#include <re2/re2.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "util/utf8.hpp"
#include "util/wipe_guard.hpp"

namespace corvane::config {
namespace {

// "${" word characters "}", word characters in the Unicode sense.
const RE2& placeholder_regex() {
    // Names are one or more letters, marks, decimal digits or connector punctuation, so "${}",
    // "${a-b}" and "$x" stay as text, and in "$${V}" the match starts at the second dollar.
    static const RE2 re(R"(\$\{([\pL\pM\p{Nd}\p{Pc}]+)\})");
    return re;
}

// Where the scanner stands: outside any string, or inside a basic "…", a literal '…', a multi-line
// basic """…""" or a multi-line literal '''…''' string.
enum class Context { Outside, Basic, Literal, MultiBasic, MultiLiteral };

// Decodes code points one by one and flags C0 controls other than tab, DEL, and the C1 range
// 0x80–0x9F. For example, "x\xC2\x85y" decodes to U+0085 and is flagged.
bool has_control_chars(std::string_view value) {
    for (size_t i = 0; i < value.size();) {
        char32_t cp = 0;
        const size_t n = utf8::decode(value, i, cp);
        if (n == 0) return true;  // not reached: invalid values count as unset
        if ((cp < 0x20 && cp != U'\t') || (cp >= 0x7F && cp <= 0x9F)) return true;
        i += n;
    }
    return false;
}

// Builds the Parse error for a value that cannot stand in a TOML literal string, naming the
// variable and pointing to a double-quoted placeholder instead.
ConfigError literal_refusal(const std::string& name, bool multi_line) {
    const std::string_view what = multi_line ? "three single quotes in a row" : "a single quote";
    const std::string_view where =
        multi_line ? "multi-line literal string ('''...''')" : "literal string ('...')";
    std::string msg = "Environment variable '" + name + "' contains ";
    msg += what;
    msg += ", which would end the TOML ";
    msg += where;
    msg +=
        " it is substituted into: a literal string has no escape sequences, so the value cannot be "
        "written there. Refusing to substitute. Put the placeholder in a double-quoted string "
        "instead (\"${" +
        name + "}\"), where the value is escaped.";
    return config_parse(msg);
}

// Counts the single quotes at the end of `out` without going below `floor`, which is just after
// the opening ''' or the line start. These quotes belong to the string content in front of the
// value.
size_t quotes_before(const std::string& out, size_t floor) {
    size_t n = 0;
    while (out.size() - n > floor && out[out.size() - n - 1] == '\'') ++n;
    return n;
}

// Whether `value` may stand at this place of a TOML multi-line literal string.
bool fits_multiline_literal(std::string_view value, size_t before, size_t after) {
    // Rebuilds the content around the value: the quotes before it, the value, and the quotes after
    // it in the input. When three or more quotes follow, they include the closing delimiter, and a
    // run of up to five may end the content, since TOML allows two quotes just before the closing
    // '''. More than five, or three inside the rest, would end the string early. With "x'", the
    // run is 4, the rest is "x", and it fits; "x'''" gives a run of 6 and fails.
    std::string probe(before, '\'');
    probe.append(value);
    probe.append(after, '\'');
    if (after >= 3) {
        size_t run = 0;
        while (run < probe.size() && probe[probe.size() - run - 1] == '\'') ++run;
        if (run > 5) return false;
        probe.resize(probe.size() - run);
    }
    return probe.find("'''") == std::string::npos;
}

// Holds what every line shares: the text kind, the lookup, the unset names gathered across the
// whole text, the options, and the current line number used in replacement records.
struct LineSubstituter {
    TextKind kind;
    const EnvLookup& lookup;
    std::vector<std::string>& missing;
    const SubstitutionOptions& options;
    uint32_t line = 0;  // 1-based number of the line being substituted

    // Substitutes the placeholders of one line's code part, appending to `out`.
    std::optional<ConfigError> run(std::string_view code, MultilineState before, std::string& out) {
        // The string context only matters at a placeholder, and every
        // placeholder starts with "${": a line without one is copied whole.
        if (code.find("${") == std::string_view::npos) {
            out.append(code);
            return std::nullopt;
        }
        // A multi-line string left open by an earlier line puts the scan inside it from the first
        // character.
        Context ctx = before.quote == '"'    ? Context::MultiBasic
                      : before.quote == '\'' ? Context::MultiLiteral
                                             : Context::Outside;
        // Replacement offsets are relative to where this line begins in `out`, and literal_open
        // defaults to the line start for a multi-line literal opened on an earlier line.
        const size_t line_start = out.size();
        size_t literal_open = line_start;  // output position after the opening '''
        bool escaped = false;

        re2::StringPiece input(code.data(), code.size());
        re2::StringPiece match[2];
        size_t next = std::string_view::npos, match_end = 0;
        std::string_view name;
        // Searches the regex from `from`; `next` becomes the offset of the next placeholder in
        // `code` (npos when there is none), `match_end` its end, and `name` the captured name.
        auto find_next = [&](size_t from) {
            if (from <= code.size() &&
                placeholder_regex().Match(input, from, code.size(), RE2::UNANCHORED, match, 2)) {
                next = static_cast<size_t>(match[0].data() - code.data());
                match_end = next + match[0].size();
                name = std::string_view(match[1].data(), match[1].size());
            } else {
                next = std::string_view::npos;
            }
        };
        find_next(0);

        size_t i = 0;
        while (i < code.size()) {
            // The placeholder is handled before the context switch sees its characters, so its
            // "${" never counts as string text.
            if (i == next) {
                const size_t out_begin = out.size() - line_start;
                if (auto err = insert(std::string(name), code, match_end, ctx, literal_open, out))
                    return err;
                // Checked at every value: placeholders can multiply a short
                // text many thousand times over.
                if (out.size() > options.max_bytes)
                    return config_text_limit_error(options.file, options.max_bytes);
                // One record per value, holding the line number plus the output and input byte
                // ranges within the line. For example, "port = ${PORT}" with 8080 gives out 7..11
                // and in 7..14.
                if (options.replacements) {
                    options.replacements->push_back({line, uint32_t(out_begin),
                                                     uint32_t(out.size() - line_start), uint32_t(i),
                                                     uint32_t(match_end)});
                }
                // The placeholder took the character that a preceding backslash escaped, so the
                // escape ends here.
                escaped = false;
                i = match_end;
                find_next(i);
                continue;
            }
            const char c = code[i];
            size_t step = 1;
            // Whether c starts a run of three equal characters, which opens or closes a multi-line
            // string.
            const bool three = i + 3 <= code.size() && code[i + 1] == c && code[i + 2] == c;
            switch (ctx) {
                case Context::Outside:
                    if (c == '"') {
                        ctx = three ? Context::MultiBasic : Context::Basic;
                        step = three ? 3 : 1;
                    } else if (c == '\'') {
                        ctx = three ? Context::MultiLiteral : Context::Literal;
                        step = three ? 3 : 1;
                        // Marks where the string content begins in the output, so quote counting
                        // never reaches the opening delimiter.
                        if (three) literal_open = out.size() + 3;
                    }
                    break;
                case Context::Basic:
                    // Tracks backslash escapes so that \" stays inside the basic string.
                    if (escaped)
                        escaped = false;
                    else if (c == '\\')
                        escaped = true;
                    else if (c == '"')
                        ctx = Context::Outside;
                    break;
                case Context::Literal:
                    if (c == '\'') ctx = Context::Outside;
                    break;
                case Context::MultiBasic:
                    if (c == '"' && three) {
                        ctx = Context::Outside;
                        step = 3;
                    }
                    break;
                case Context::MultiLiteral:
                    if (c == '\'' && three) {
                        ctx = Context::Outside;
                        step = 3;
                    }
                    break;
            }
            // Characters other than placeholders are copied unchanged, one at a time or as a
            // three-quote delimiter.
            out.append(code.substr(i, step));
            i += step;
        }
        return std::nullopt;
    }

    std::optional<ConfigError> insert(const std::string& name, std::string_view code, size_t end,
                                      Context ctx, size_t literal_open, std::string& out) {
        // A value that is not valid UTF-8 counts as unset. The name is recorded and the
        // placeholder kept as written, so the scan goes on and every unset name can be reported
        // together.
        std::optional<std::string> value = lookup(name);
        if (!value || !utf8::valid(*value)) {
            missing.push_back(name);
            out += "${" + name + "}";
            return std::nullopt;
        }
        // Checked before the string context, so a control character fails at once even when unset
        // names were met earlier.
        if (has_control_chars(*value)) {
            return config_parse(
                "Environment variable '" + name +
                "' contains newlines or control characters, which could inject arbitrary "
                "config. Refusing to substitute.");
        }
        const bool toml = kind == TextKind::Toml;
        switch (ctx) {
            case Context::Basic:
            case Context::MultiBasic:
                // In basic strings the value is escaped for the text kind, so quotes and
                // backslashes in it cannot end the string.
                out += escape_env_value(*value, kind);
                break;
            case Context::Literal:
                // Only TOML literal strings are checked; in JSON text, a single-quoted string gets
                // the value raw.
                if (toml && value->find('\'') != std::string::npos)
                    return literal_refusal(name, false);
                out += *value;
                break;
            case Context::MultiLiteral:
                if (toml) {
                    size_t after = 0;
                    while (end + after < code.size() && code[end + after] == '\'') ++after;
                    if (!fits_multiline_literal(*value, quotes_before(out, literal_open), after))
                        return literal_refusal(name, true);
                }
                out += *value;
                break;
            case Context::Outside:
                // Outside strings the value is written raw, as for "port = ${PORT}".
                out += *value;
                break;
        }
        return std::nullopt;
    }
};

// "64 MiB" for whole mebibytes, else the byte count.
std::string format_limit(size_t bytes) {
    // For example, 64 × 1,048,576 gives "64 MiB", 1,000 gives "1000 bytes", and 0 gives "0 bytes".
    constexpr size_t kMiB = 1024 * 1024;
    if (bytes % kMiB == 0 && bytes > 0) return std::to_string(bytes / kMiB) + " MiB";
    return std::to_string(bytes) + " bytes";
}

ConfigResult<std::string> substitute_lines(std::string_view text, TextKind kind,
                                           const EnvLookup& lookup,
                                           const SubstitutionOptions& options) {
    std::vector<std::string> missing;
    LineSubstituter sub{kind, lookup, missing, options};
    std::string out;
    // Reserves for the input size, but never beyond the limit.
    out.reserve(std::min(text.size(), options.max_bytes));
    MultilineState state;
    size_t start = 0;
    while (true) {
        const size_t nl = text.find('\n', start);
        const std::string_view line =
            text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        // find_comment_start advances `state` past this line, so the state at its start is kept
        // for the substituter.
        const MultilineState before = state;
        ++sub.line;
        const size_t comment = find_comment_start(line, state);
        if (auto err = sub.run(line.substr(0, comment), before, out)) return std::move(*err);
        // The comment part is copied untouched, placeholders included.
        out.append(line.substr(comment));
        if (out.size() > options.max_bytes)
            return config_text_limit_error(options.file, options.max_bytes);
        if (nl == std::string_view::npos) break;
        // A newline is added back only where one was found, so a text without a final newline
        // stays without one, and a "\r" before it stays in the line.
        out += '\n';
        start = nl + 1;
    }
    // Lists every unset name in order of occurrence, repeats included, such as "A, B, A".
    if (!missing.empty()) return config_env_var_not_found(missing);
    return out;
}

}  // namespace

uint32_t input_column(const std::vector<Replacement>& replacements, uint32_t line,
                      uint32_t column) {
    // Replacements come in output order, so the scan keeps the last one on this line starting at
    // or before the 0-based position and stops at the first one past it.
    const uint32_t at = column - 1;
    const Replacement* last = nullptr;
    for (const Replacement& r : replacements) {
        if (r.line > line || (r.line == line && r.out_begin > at)) break;
        if (r.line == line) last = &r;
    }
    if (!last) return column;
    // Inside a value, this gives the placeholder's first column; after it, the same distance past
    // the placeholder's end. For "a = ${V}" (in 4..8) with value "12345678901" (out 4..15), output
    // column 17 maps to 8 + 1 + 1 = 10.
    if (at < last->out_end) return last->in_begin + 1;
    return last->in_end + (at - last->out_end) + 1;
}

// A Validation error naming the file and the limit as formatted by format_limit.
ConfigError config_text_limit_error(std::string_view file, size_t max_bytes) {
    return config_validation("Configuration text limit exceeded at '" + std::string(file) +
                             "': the files of one configuration may hold at most " +
                             format_limit(max_bytes) +
                             " of text in all, with environment variables substituted");
}

ConfigResult<std::string> substitute_env_vars(std::string text, TextKind kind,
                                              const EnvLookup& lookup,
                                              const SubstitutionOptions& options) {
    WipeOnExit wipe_text(text);  // emptied when handed back whole
    // Every placeholder starts with "${": a text without one is its own
    // result, handed back without a copy.
    if (text.find("${") == std::string::npos) {
        // Even without placeholders, the limit applies to the text as given.
        if (text.size() > options.max_bytes)
            return config_text_limit_error(options.file, options.max_bytes);
        return text;
    }
    // Otherwise substitution runs line by line and yields a new string.
    return substitute_lines(text, kind, lookup, options);
}

}  // namespace corvane::config
