// The basic URL parser: file URLs, with their Windows drive letter quirks.
#include "net/whatwg/parser_state.hpp"
#include "util/ascii_class.hpp"

namespace corvane::net::whatwg::detail {
bool is_windows_drive_letter(std::u32string_view s) {
    return s.size() == 2 && ascii::is_alpha(s[0]) && (s[1] == ':' || s[1] == '|');
}

bool is_normalized_windows_drive_letter(std::string_view s) {
    return s.size() == 2 && ascii::is_alpha(static_cast<unsigned char>(s[0])) && s[1] == ':';
}

bool starts_with_windows_drive_letter(std::u32string_view s) {
    if (s.size() < 2 || !is_windows_drive_letter(s.substr(0, 2))) return false;
    return s.size() == 2 || s[2] == '/' || s[2] == '\\' || s[2] == '?' || s[2] == '#';
}

Step Parser::run_file() {
    url.scheme = "file";
    url.host = Host{};
    const char32_t ch = c();
    if (ch == '/' || ch == '\\') {
        state = State::file_slash;
        return {};
    }
    if (base && base->scheme == "file") {
        url.host = base->host;
        url.path = base->path;
        url.query = base->query;
        if (start_query_or_fragment(ch)) return {};
        if (ch != kEof) {
            url.query.reset();
            if (!starts_with_windows_drive_letter(
                    std::u32string_view(input).substr(static_cast<size_t>(pointer))))
                shorten_path();
            else
                url.path.clear();
        } else {
            return {};
        }
    }
    state = State::path;
    --pointer;
    return {};
}

Step Parser::run_file_slash() {
    const char32_t ch = c();
    if (ch == '/' || ch == '\\') {
        state = State::file_host;
        return {};
    }
    if (base && base->scheme == "file") {
        url.host = base->host;
        if (!starts_with_windows_drive_letter(
                std::u32string_view(input).substr(static_cast<size_t>(pointer))) &&
            !base->path.empty() && is_normalized_windows_drive_letter(base->path[0]))
            url.path.push_back(base->path[0]);
    }
    state = State::path;
    --pointer;
    return {};
}

Step Parser::run_file_host() {
    const char32_t ch = c();
    if (!(ch == kEof || ch == '/' || ch == '\\' || ch == '?' || ch == '#')) {
        buffer.push_back(ch);
        return {};
    }
    --pointer;
    if (is_windows_drive_letter(buffer)) {
        // The drive letter stays in the buffer and becomes the first segment.
        state = State::path;
    } else if (buffer.empty()) {
        url.host = Host{};
        state = State::path_start;
    } else {
        if (Step s = set_host_from_buffer(State::path_start); !s.failure.empty()) return s;
        if (url.host->kind == HostKind::domain && url.host->name == "localhost") url.host = Host{};
    }
    return {};
}

}  // namespace corvane::net::whatwg::detail
