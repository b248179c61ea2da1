#include "config/loader/glob.hpp"

#include <system_error>

#include "util/utf8.hpp"

namespace corvane::config {
namespace fs = std::filesystem;
namespace {

struct Token {
    enum Type { Char, AnyChar, AnySeq, Class } type;
    char32_t ch = 0;
    bool negated = false;
    std::vector<std::pair<char32_t, char32_t>> ranges = {};
};

struct Component {
    bool recursive = false;
    bool literal = true;  // no wildcard: the text names the entry
    std::string text;
    std::vector<Token> tokens;
};

std::u32string decode_all(std::string_view s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        char32_t cp = 0;
        size_t n = utf8::decode(s, i, cp);
        if (n == 0) { cp = 0xFFFD; n = 1; }
        out.push_back(cp);
        i += n;
    }
    return out;
}

const char* kRecursiveError = "recursive wildcards must form a single path component";
const char* kRangeError = "invalid range pattern";

std::optional<std::string> compile_component(std::string_view text, Component& comp) {
    comp.text = std::string(text);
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
            if (i + 1 < cps.size() && cps[i + 1] == U'*') return kRecursiveError;
            comp.tokens.push_back({Token::AnySeq});
        } else if (c == U'[') {
            Token t{Token::Class};
            size_t j = i + 1;
            if (j < cps.size() && cps[j] == U'!') { t.negated = true; ++j; }
            bool first = true;
            bool closed = false;
            while (j < cps.size()) {
                if (cps[j] == U']' && !first) { closed = true; break; }
                first = false;
                char32_t lo = cps[j], hi = cps[j];
                if (j + 2 < cps.size() && cps[j + 1] == U'-' && cps[j + 2] != U']') {
                    hi = cps[j + 2];
                    j += 2;
                }
                if (hi < lo) return kRangeError;
                t.ranges.emplace_back(lo, hi);
                ++j;
            }
            if (!closed) return kRangeError;
            comp.tokens.push_back(std::move(t));
            i = j;
        } else {
            comp.tokens.push_back({Token::Char, c});
            continue;
        }
        comp.literal = false;
    }
    return std::nullopt;
}

bool class_has(const Token& t, char32_t c) {
    bool in = false;
    for (auto [lo, hi] : t.ranges)
        if (c >= lo && c <= hi) { in = true; break; }
    return in != t.negated;
}

bool match_tokens(const std::vector<Token>& toks, size_t ti, const std::u32string& name, size_t ni) {
    while (ti < toks.size()) {
        const Token& t = toks[ti];
        if (t.type == Token::AnySeq) {
            for (size_t k = ni; k <= name.size(); ++k)
                if (match_tokens(toks, ti + 1, name, k)) return true;
            return false;
        }
        if (ni >= name.size()) return false;
        const char32_t c = name[ni];
        if ((t.type == Token::Char && c != t.ch) || (t.type == Token::Class && !class_has(t, c))) return false;
        ++ti;
        ++ni;
    }
    return ni == name.size();
}

bool is_dir(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

bool exists_at(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

struct Walker {
    const std::vector<Component>& comps;
    std::vector<fs::path>& out;

    void walk(const fs::path& dir, size_t idx) {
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
            if (idx + 1 == comps.size() ? exists_at(p) : is_dir(p)) walk(p, idx + 1);
            return;
        }
        std::error_code ec;
        fs::directory_iterator it(dir, ec), end;
        for (; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().native();
            if (!match_tokens(comp.tokens, 0, decode_all(name), 0)) continue;
            if (idx + 1 == comps.size() || is_dir(it->path())) walk(it->path(), idx + 1);
        }
    }

    // `**`: zero or more directories below `dir` (symbolic links to
    // directories are not descended, so a link loop cannot trap the walk).
    void walk_recursive(const fs::path& dir, size_t idx) {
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
    if (comp.recursive) return true;
    return match_tokens(comp.tokens, 0, decode_all(name), 0);
}

std::optional<std::string> expand_glob(std::string_view pattern, std::vector<fs::path>& out) {
    std::vector<Component> comps;
    size_t start = 0;
    while (start <= pattern.size()) {
        size_t slash = pattern.find('/', start);
        if (slash == std::string_view::npos) slash = pattern.size();
        const std::string_view part = pattern.substr(start, slash - start);
        if (!part.empty() && part != ".") {
            Component comp;
            if (auto err = compile_component(part, comp)) return err;
            comps.push_back(std::move(comp));
        }
        start = slash + 1;
    }
    Walker w{comps, out};
    w.walk(pattern.starts_with('/') ? fs::path("/") : fs::path("."), 0);
    return std::nullopt;
}

}  // namespace corvane::config
