// The basic URL parser: credentials, host and port.
#include "net/whatwg/parser_state.hpp"
#include "net/whatwg/percent.hpp"

namespace corvane::net::whatwg::detail {
namespace {

bool ends_authority(const Parser& p, char32_t ch) {
    return ch == kEof || ch == '/' || ch == '?' || ch == '#' || (p.url.is_special() && ch == '\\');
}

}  // namespace

Step Parser::run_authority() {
    const char32_t ch = c();
    if (ch == '@') {
        // Everything up to the last "@" is user information; an earlier "@"
        // belongs to it.
        if (at_sign_seen) buffer.insert(0, U"%40");
        at_sign_seen = true;
        for (char32_t cp : buffer) {
            if (cp == ':' && !password_token_seen) {
                password_token_seen = true;
                continue;
            }
            percent_encode(password_token_seen ? url.password : url.username, cp,
                           EncodeSet::userinfo);
        }
        buffer.clear();
    } else if (ends_authority(*this, ch)) {
        if (at_sign_seen && buffer.empty()) return {"host-missing"};
        pointer -= static_cast<long>(buffer.size()) + 1;
        buffer.clear();
        state = State::host;
    } else {
        buffer.push_back(ch);
    }
    return {};
}

Step Parser::set_host_from_buffer(State next) {
    auto host = parse_host(buffer, !url.is_special());
    if (!host) return {host.error().message()};
    url.host = std::move(*host);
    buffer.clear();
    state = next;
    return {};
}

Step Parser::run_host() {
    const char32_t ch = c();
    if (ch == ':' && !inside_brackets) {
        if (buffer.empty()) return {"host-missing"};
        return set_host_from_buffer(State::port);
    }
    if (ends_authority(*this, ch)) {
        --pointer;
        if (url.is_special() && buffer.empty()) return {"host-missing"};
        return set_host_from_buffer(State::path_start);
    }
    if (ch == '[') inside_brackets = true;
    if (ch == ']') inside_brackets = false;
    buffer.push_back(ch);
    return {};
}

Step Parser::run_port() {
    const char32_t ch = c();
    if (ch >= '0' && ch <= '9') {
        buffer.push_back(ch);
        return {};
    }
    if (!ends_authority(*this, ch)) return {"port-invalid"};
    if (!buffer.empty()) {
        uint32_t port = 0;
        for (char32_t d : buffer) {
            port = port * 10 + (d - '0');
            if (port > 65535) return {"port-out-of-range"};
        }
        if (default_port(url.scheme) == port)
            url.port.reset();
        else
            url.port = static_cast<uint16_t>(port);
        buffer.clear();
    }
    state = State::path_start;
    --pointer;
    return {};
}

}  // namespace corvane::net::whatwg::detail
