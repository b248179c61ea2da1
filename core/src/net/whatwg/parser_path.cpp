// The basic URL parser: path, opaque path, query and fragment.
#include "net/whatwg/parser_state.hpp"
#include "net/whatwg/percent.hpp"
#include "util/ascii_case.hpp"

namespace corvane::net::whatwg::detail {
namespace {

bool equals_ignoring_case(std::u32string_view s, std::u32string_view lower) {
    if (s.size() != lower.size()) return false;
    for (size_t i = 0; i < s.size(); ++i) {
        if (ascii::to_lower(s[i]) != lower[i]) return false;
    }
    return true;
}

bool single_dot(std::u32string_view s) { return s == U"." || equals_ignoring_case(s, U"%2e"); }

bool double_dot(std::u32string_view s) {
    return s == U".." || equals_ignoring_case(s, U".%2e") || equals_ignoring_case(s, U"%2e.") ||
           equals_ignoring_case(s, U"%2e%2e");
}

// The path buffer holds only ASCII: each code point went in percent-encoded.
std::string ascii_of(std::u32string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char32_t c : s) out.push_back(static_cast<char>(c));
    return out;
}

}  // namespace

Step Parser::run_path_start() {
    const char32_t ch = c();
    if (url.is_special()) {
        state = State::path;
        if (ch != '/' && ch != '\\') --pointer;
    } else if (!start_query_or_fragment(ch) && ch != kEof) {
        state = State::path;
        if (ch != '/') --pointer;
    }
    return {};
}

Step Parser::run_path() {
    const char32_t ch = c();
    const bool slash = ch == '/' || (url.is_special() && ch == '\\');
    if (!(ch == kEof || slash || ch == '?' || ch == '#')) {
        std::string encoded;
        percent_encode(encoded, ch, EncodeSet::path);
        buffer.append(encoded.begin(), encoded.end());
        return {};
    }
    if (double_dot(buffer)) {
        shorten_path();
        if (!slash) url.path.emplace_back();
    } else if (single_dot(buffer)) {
        if (!slash) url.path.emplace_back();
    } else {
        if (url.scheme == "file" && url.path.empty() && is_windows_drive_letter(buffer))
            buffer[1] = ':';
        url.path.push_back(ascii_of(buffer));
    }
    buffer.clear();
    start_query_or_fragment(ch);
    return {};
}

Step Parser::run_opaque_path() {
    const char32_t ch = c();
    if (start_query_or_fragment(ch) || ch == kEof) return {};
    // A space right before the query or fragment is encoded: the path must
    // not end in a space once they are gone.
    const char32_t next = at(pointer + 1);
    if (ch == ' ' && (next == '?' || next == '#'))
        url.opaque_path->append("%20");
    else
        percent_encode(*url.opaque_path, ch, EncodeSet::c0_control);
    return {};
}

Step Parser::run_query() {
    const char32_t ch = c();
    if (ch == '#') {
        url.fragment.emplace();
        state = State::fragment;
    } else if (ch != kEof) {
        percent_encode(*url.query, ch,
                       url.is_special() ? EncodeSet::special_query : EncodeSet::query);
    }
    return {};
}

Step Parser::run_fragment() {
    if (c() != kEof) percent_encode(*url.fragment, c(), EncodeSet::fragment);
    return {};
}

}  // namespace corvane::net::whatwg::detail
