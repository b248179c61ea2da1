/*
 * Expands slash-separated glob patterns into existing filesystem paths. expand_glob splits a
 * pattern at slashes. compile_component turns each part into a Component of Tokens, or marks a
 * part that is exactly `**` as recursive. Walker then descends from `/` or from the current
 * directory, one component at a time, and appends each full match to the caller's vector. Literal
 * components are probed directly, while wildcard components list the directory and test each name
 * with match_tokens. Matching works on decoded code points, so `?` consumes one character rather
 * than one byte, and glob_match_name reuses the same compilation and matching for a single name.
 */
#include "config/loader/glob.hpp"

#include <sys/stat.h>

#include <system_error>

#include "util/utf8.hpp"

namespace corvane::config {
namespace fs = std::filesystem;
namespace {

// One matching step of a component. Char compares `ch`, AnyChar accepts any code point, and Class
// accepts a code point inside any inclusive pair of `ranges`, inverted when `negated`. AnySeq is
// consumed by match_tokens itself.
struct Token {
    enum Type { Char, AnyChar, AnySeq, Class } type;
    char32_t ch = 0;
    bool negated = false;
    std::vector<std::pair<char32_t, char32_t>> ranges = {};
};

// One slash-free part of a pattern. `text` keeps the part as written, so a literal part can be
// joined to a directory without listing it. `tokens` stays empty for a recursive `**`.
struct Component {
    bool recursive = false;
    bool literal = true;  // no wildcard: the text names the entry
    std::string text;
    std::vector<Token> tokens;
};

// A byte sequence that utf8::decode rejects (length 0) becomes U+FFFD, one byte at a time, so an
// invalid name still decodes to the end instead of stopping.
std::u32string decode_all(std::string_view s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        char32_t cp = 0;
        size_t n = utf8::decode(s, i, cp);
        if (n == 0) {
            cp = 0xFFFD;
            n = 1;
        }
        out.push_back(cp);
        i += n;
    }
    return out;
}

const char* kRecursiveError = "recursive wildcards must form a single path component";
const char* kRangeError = "invalid range pattern";

std::optional<std::string> compile_component(std::string_view text, Component& comp) {
    comp.text = std::string(text);
    // Only a part that is exactly `**` is recursive; a `**` inside other text is refused below.
    if (text == "**") {
        comp.recursive = true;
        comp.literal = false;
        return std::nullopt;
    }
    const std::u32string cps = decode_all(text);
    for (size_t i = 0; i < cps.size(); ++i) {
        const char32_t c = cps[i];
        if (c == U'?') {
            comp.tokens.push_back({Token::AnyChar});
        } else if (c == U'*') {
            // `a**` or `**x` is an error rather than two stars in a row.
            if (i + 1 < cps.size() && cps[i + 1] == U'*') return kRecursiveError;
            comp.tokens.push_back({Token::AnySeq});
        } else if (c == U'[') {
            Token t{Token::Class};
            size_t j = i + 1;
            if (j < cps.size() && cps[j] == U'!') {
                t.negated = true;
                ++j;
            }
            // `first` lets a `]` right after `[` or `[!` be a member, so `[]]` matches `]`. A `-`
            // forms a range only when a character other than `]` follows it, so `[a-]` holds `a`
            // and `-`.
            bool first = true;
            bool closed = false;
            while (j < cps.size()) {
                if (cps[j] == U']' && !first) {
                    closed = true;
                    break;
                }
                first = false;
                char32_t lo = cps[j], hi = cps[j];
                if (j + 2 < cps.size() && cps[j + 1] == U'-' && cps[j + 2] != U']') {
                    hi = cps[j + 2];
                    j += 2;
                }
                // A reversed range such as `[z-a]` is refused.
                if (hi < lo) return kRangeError;
                t.ranges.emplace_back(lo, hi);
                ++j;
            }
            if (!closed) return kRangeError;
            comp.tokens.push_back(std::move(t));
            // Resumes at the closing `]`; the loop's ++i then steps past it.
            i = j;
        } else {
            comp.tokens.push_back({Token::Char, c});
            // Plain characters skip the line below, so `literal` stays true only for parts with no
            // wildcard at all.
            continue;
        }
        comp.literal = false;
    }
    return std::nullopt;
}

bool class_has(const Token& t, char32_t c) {
    bool in = false;
    for (auto [lo, hi] : t.ranges)
        if (c >= lo && c <= hi) {
            in = true;
            break;
        }
    return in != t.negated;
}

// Only single-character tokens reach this switch, so AnySeq answers false here.
bool matches_one(const Token& t, char32_t c) {
    switch (t.type) {
        case Token::Char:
            return c == t.ch;
        case Token::AnyChar:
            return true;
        case Token::Class:
            return class_has(t, c);
        case Token::AnySeq:
            return false;
    }
    return false;
}

// Matching without recursion: on a mismatch only the latest `*` takes one
// more character, because what an earlier `*` would absorb instead the later
// one can absorb as well. The work is at most the product of the two lengths.
bool match_tokens(const std::vector<Token>& toks, const std::u32string& name) {
    constexpr size_t kNone = static_cast<size_t>(-1);
    size_t ti = 0, ni = 0;
    size_t star = kNone, star_ni = 0;
    while (ni < name.size()) {
        // Records the star and the name position it stops at; a star first absorbs nothing.
        if (ti < toks.size() && toks[ti].type == Token::AnySeq) {
            star = ti++;
            star_ni = ni;
        } else if (ti < toks.size() && matches_one(toks[ti], name[ni])) {
            ++ti;
            ++ni;
        } else if (star != kNone) {
            ti = star + 1;
            ni = ++star_ni;
        } else {
            return false;
        }
    }
    while (ti < toks.size() && toks[ti].type == Token::AnySeq) ++ti;
    // Trailing stars may match nothing, but any other leftover token fails. For example, `*a*?` on
    // `ba` ends with `?` unmatched.
    return ti == toks.size();
}

bool is_dir(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

// Uses symlink_status, so a dangling link still counts as existing. is_dir follows links, and both
// functions map errors to false.
bool exists_at(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

// Whether `entry`, a symbolic link, leads to one of the directories of its
// own path (`entry`'s lexical ancestors: the walk descends one name at a time,
// so they are exactly the directories it went through). Descending there would
// walk the same directories again, once per link and level.
bool links_back_into_path(const fs::path& entry) {
    // stat follows the link; a target that cannot be resolved is treated as not leading back.
    struct stat target {};
    if (::stat(entry.c_str(), &target) != 0) return false;
    fs::path up = entry.parent_path();
    while (true) {
        struct stat st {};
        if (::stat(up.c_str(), &st) == 0 && st.st_dev == target.st_dev &&
            st.st_ino == target.st_ino)
            return true;
        // Stops after a path with no relative part, such as `/`, has been checked.
        if (!up.has_relative_path()) return false;
        up = up.parent_path();
    }
}

// Holds references to the compiled components and to the caller's output, so both must outlive the
// walk.
struct Walker {
    const std::vector<Component>& comps;
    std::vector<fs::path>& out;

    void walk(const fs::path& dir, size_t idx) {
        // Every component has matched, so `dir` is a full match whatever its type.
        if (idx == comps.size()) {
            out.push_back(dir);
            return;
        }
        const Component& comp = comps[idx];
        if (comp.recursive) {
            walk_recursive(dir, idx);
            return;
        }
        if (comp.literal) {
            fs::path p = dir / comp.text;
            // A literal last part need only exist; a literal middle part must be a directory
            // (links followed) to descend into.
            if (idx + 1 == comps.size() ? exists_at(p) : is_dir(p)) walk(p, idx + 1);
            return;
        }
        std::error_code ec;
        fs::directory_iterator it(dir, ec), end;
        // A listing error ends the loop quietly, so unreadable directories yield nothing. The
        // iterator never yields `.` or `..`, so wildcards cannot climb upward.
        for (; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().native();
            if (!match_tokens(comp.tokens, decode_all(name))) continue;
            // A match of the last part is kept whether it is a file, a directory or a link.
            if (idx + 1 == comps.size()) {
                walk(it->path(), idx + 1);
                continue;
            }
            std::error_code sec;
            // Intermediate matches must be directories. A link among them is descended unless it
            // resolves to a directory on its own path.
            if (!is_dir(it->path()) || (it->is_symlink(sec) && links_back_into_path(it->path())))
                continue;
            walk(it->path(), idx + 1);
        }
    }

    // `**`: zero or more directories below `dir` (symbolic links to
    // directories are not descended, so a link loop cannot trap the walk).
    void walk_recursive(const fs::path& dir, size_t idx) {
        // Tries zero directories first, in `dir` itself, so a trailing `**` also yields `dir`.
        walk(dir, idx + 1);
        std::error_code ec;
        fs::directory_iterator it(dir, ec), end;
        for (; !ec && it != end; it.increment(ec)) {
            std::error_code sec;
            if (it->is_symlink(sec) || !it->is_directory(sec)) continue;
            walk_recursive(it->path(), idx);
        }
    }
};

}  // namespace

std::optional<bool> glob_match_name(std::string_view pattern, std::string_view name) {
    Component comp;
    if (compile_component(pattern, comp)) return std::nullopt;
    // A whole `**` matches any single name.
    if (comp.recursive) return true;
    return match_tokens(comp.tokens, decode_all(name));
}

std::optional<std::string> expand_glob(std::string_view pattern, std::vector<fs::path>& out) {
    std::vector<Component> comps;
    size_t start = 0;
    // The `<=` lets the text after the last slash form a part. Empty and `.` parts are dropped, so
    // `/a//./b/` compiles to `a` and `b`.
    while (start <= pattern.size()) {
        size_t slash = pattern.find('/', start);
        if (slash == std::string_view::npos) slash = pattern.size();
        const std::string_view part = pattern.substr(start, slash - start);
        if (!part.empty() && part != ".") {
            Component comp;
            // The first invalid part returns its reason before any walking, leaving `out`
            // untouched.
            if (auto err = compile_component(part, comp)) return err;
            comps.push_back(std::move(comp));
        }
        start = slash + 1;
    }
    Walker w{comps, out};
    // Relative patterns walk from `.`, so their matches come out as `./...` paths.
    w.walk(pattern.starts_with('/') ? fs::path("/") : fs::path("."), 0);
    return std::nullopt;
}

}  // namespace corvane::config
