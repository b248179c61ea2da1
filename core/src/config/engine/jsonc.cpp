#include "config/engine/jsonc.hpp"

#include <array>

namespace corvane::config {
namespace {

enum class State { Top, String, Escape, Slash, Line, Block, BlockStar };

bool blank_comments(std::string& s) {
    State st = State::Top;
    for (char& c : s) {
        switch (st) {
            case State::Top:
                if (c == '"')
                    st = State::String;
                else if (c == '/') {
                    st = State::Slash;
                    c = ' ';
                } else if (c == '#') {
                    st = State::Line;
                    c = ' ';
                }
                break;
            case State::String:
                if (c == '\\')
                    st = State::Escape;
                else if (c == '"')
                    st = State::Top;
                break;
            case State::Escape:
                st = State::String;
                break;
            case State::Slash:
                if (c == '/')
                    st = State::Line;
                else if (c == '*')
                    st = State::Block;
                else
                    return false;
                c = ' ';
                break;
            case State::Line:
                if (c == '\n')
                    st = State::Top;
                else
                    c = ' ';
                break;
            case State::Block:
                if (c == '*') st = State::BlockStar;
                c = ' ';
                break;
            case State::BlockStar:
                if (c == '/')
                    st = State::Top;
                else if (c != '*')
                    st = State::Block;
                c = ' ';
                break;
        }
    }
    return st == State::Top || st == State::Line;
}

bool is_ws(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

std::string drop_trailing_commas(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    bool in_string = false;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (in_string) {
            out += c;
            if (c == '\\' && i + 1 < s.size())
                out += s[++i];
            else if (c == '"')
                in_string = false;
            continue;
        }
        if (c == '"') {
            in_string = true;
        } else if (c == ',') {
            size_t j = i + 1;
            while (j < s.size() && is_ws(s[j])) ++j;
            if (j < s.size() && (s[j] == ']' || s[j] == '}')) continue;
        }
        out += c;
    }
    return out;
}

constexpr std::array<std::string_view, 7> kRemovedSiteSections = {
    "tls", "rules", "logging", "error_pages", "refresh", "esi", "auth"};

}  // namespace

Result<std::string> strip_json_comments(std::string_view text) {
    std::string blanked(text);
    if (!blank_comments(blanked)) return fail("JSONC comment stripping failed: invalid data");
    return drop_trailing_commas(blanked);
}

std::string add_removed_site_section_hint(std::string message) {
    for (std::string_view name : kRemovedSiteSections) {
        std::string needle = "unknown field `" + std::string(name) + "`";
        if (message.find(needle) == std::string::npos) continue;
        std::string n(name);
        message +=
            "\n\nIf this is inside a [[sites]] entry: [sites." + n +
            "] was REMOVED in 1.5.4. It had never been read \xE2\x80\x94 a site setting it parsed "
            "and "
            "validated while the global [" +
            n +
            "] section applied, so deleting the block changes nothing about how the site behaves. "
            "Per-site overrides that ARE resolved: [sites.cache], [sites.ttl], [[sites.backends]], "
            "[[sites.directors]]. See ROADMAP_1.6.0.md for per-site wiring.";
        return message;
    }
    return message;
}

}  // namespace corvane::config
