// The basic URL parser: the driver, the scheme states and the states that
// resolve a relative reference against the base URL.
#include "net/whatwg/parser_state.hpp"
#include "net/whatwg/percent.hpp"
#include "util/ascii_case.hpp"
#include "util/ascii_class.hpp"

namespace corvane::net::whatwg {
namespace detail {
std::u32string_view Parser::remaining() const {
    const long from = pointer + 1;
    if (from < 0 || from >= static_cast<long>(input.size())) return {};
    return std::u32string_view(input).substr(static_cast<size_t>(from));
}

void Parser::take_base_authority() {
    url.username = base->username;
    url.password = base->password;
    url.host = base->host;
    url.port = base->port;
}

bool Parser::start_query_or_fragment(char32_t ch) {
    if (ch == '?') {
        url.query.emplace();
        state = State::query;
    } else if (ch == '#') {
        url.fragment.emplace();
        state = State::fragment;
    } else {
        return false;
    }
    return true;
}

void Parser::shorten_path() {
    if (url.scheme == "file" && url.path.size() == 1 &&
        is_normalized_windows_drive_letter(url.path[0]))
        return;
    if (!url.path.empty()) url.path.pop_back();
}

Step Parser::run_scheme_start() {
    if (ascii::is_alpha(c())) {
        buffer.push_back(ascii::to_lower(c()));
        state = State::scheme;
    } else {
        state = State::no_scheme;
        --pointer;
    }
    return {};
}

Step Parser::run_scheme() {
    const char32_t ch = c();
    if (ascii::is_alnum(ch) || ch == '+' || ch == '-' || ch == '.') {
        buffer.push_back(ascii::to_lower(ch));
        return {};
    }
    if (ch != ':') {
        // Not a scheme after all: read the input again as a relative reference.
        buffer.clear();
        state = State::no_scheme;
        pointer = -1;
        return {};
    }
    url.scheme = to_utf8(buffer);
    buffer.clear();
    if (url.scheme == "file") {
        state = State::file;
    } else if (url.is_special() && base && base->scheme == url.scheme) {
        state = State::special_relative_or_authority;
    } else if (url.is_special()) {
        state = State::special_authority_slashes;
    } else if (remaining_starts_with(U"/")) {
        state = State::path_or_authority;
        ++pointer;
    } else {
        url.opaque_path.emplace();
        state = State::opaque_path;
    }
    return {};
}

Step Parser::run_no_scheme() {
    if (!base || (base->opaque_path && c() != '#')) return {"missing-scheme-non-relative-URL"};
    if (base->opaque_path) {
        url.scheme = base->scheme;
        url.opaque_path = base->opaque_path;
        url.query = base->query;
        url.fragment.emplace();
        state = State::fragment;
    } else {
        state = base->scheme == "file" ? State::file : State::relative;
        --pointer;
    }
    return {};
}

Step Parser::run_special_relative_or_authority() {
    if (c() == '/' && remaining_starts_with(U"/")) {
        state = State::special_authority_ignore_slashes;
        ++pointer;
    } else {
        state = State::relative;
        --pointer;
    }
    return {};
}

Step Parser::run_path_or_authority() {
    if (c() == '/') {
        state = State::authority;
    } else {
        state = State::path;
        --pointer;
    }
    return {};
}

Step Parser::run_relative() {
    url.scheme = base->scheme;
    const char32_t ch = c();
    if (ch == '/' || (url.is_special() && ch == '\\')) {
        state = State::relative_slash;
        return {};
    }
    take_base_authority();
    url.path = base->path;
    url.query = base->query;
    if (start_query_or_fragment(ch)) return {};
    if (ch != kEof) {
        url.query.reset();
        shorten_path();
        state = State::path;
        --pointer;
    }
    return {};
}

Step Parser::run_relative_slash() {
    const char32_t ch = c();
    if (url.is_special() && (ch == '/' || ch == '\\')) {
        state = State::special_authority_ignore_slashes;
    } else if (ch == '/') {
        state = State::authority;
    } else {
        take_base_authority();
        state = State::path;
        --pointer;
    }
    return {};
}

Step Parser::run_special_authority_slashes() {
    state = State::special_authority_ignore_slashes;
    if (c() == '/' && remaining_starts_with(U"/"))
        ++pointer;
    else
        --pointer;
    return {};
}

Step Parser::run_special_authority_ignore_slashes() {
    if (c() != '/' && c() != '\\') {
        state = State::authority;
        --pointer;
    }
    return {};
}

namespace {

Step run_state(Parser& p) {
    switch (p.state) {
        case State::scheme_start:
            return p.run_scheme_start();
        case State::scheme:
            return p.run_scheme();
        case State::no_scheme:
            return p.run_no_scheme();
        case State::special_relative_or_authority:
            return p.run_special_relative_or_authority();
        case State::path_or_authority:
            return p.run_path_or_authority();
        case State::relative:
            return p.run_relative();
        case State::relative_slash:
            return p.run_relative_slash();
        case State::special_authority_slashes:
            return p.run_special_authority_slashes();
        case State::special_authority_ignore_slashes:
            return p.run_special_authority_ignore_slashes();
        case State::authority:
            return p.run_authority();
        case State::host:
            return p.run_host();
        case State::port:
            return p.run_port();
        case State::file:
            return p.run_file();
        case State::file_slash:
            return p.run_file_slash();
        case State::file_host:
            return p.run_file_host();
        case State::path_start:
            return p.run_path_start();
        case State::path:
            return p.run_path();
        case State::opaque_path:
            return p.run_opaque_path();
        case State::query:
            return p.run_query();
        case State::fragment:
            return p.run_fragment();
    }
    return {"invalid-URL-unit"};
}

// The input without leading and trailing C0 controls and spaces, and without
// any tab or newline.
std::u32string cleaned_input(std::string_view text) {
    std::u32string all = to_code_points(text);
    size_t start = 0, end = all.size();
    while (start < end && all[start] <= 0x20) ++start;
    while (end > start && all[end - 1] <= 0x20) --end;
    std::u32string out;
    out.reserve(end - start);
    for (size_t i = start; i < end; ++i)
        if (all[i] != '\t' && all[i] != '\n' && all[i] != '\r') out.push_back(all[i]);
    return out;
}

}  // namespace
}  // namespace detail

Result<Url> parse(std::string_view input, const Url* base) {
    detail::Parser p;
    p.base = base;
    p.input = detail::cleaned_input(input);
    for (;;) {
        const detail::Step step = detail::run_state(p);
        if (!step.failure.empty()) return fail(step.failure);
        if (p.pointer >= static_cast<long>(p.input.size())) break;
        ++p.pointer;
    }
    return std::move(p.url);
}

}  // namespace corvane::net::whatwg
