#include "proto/server/request_checks.hpp"

#include "frame/debug_fmt.hpp"
#include "trace/events.hpp"

namespace corvane::h2 {
namespace {

constexpr std::string_view kTarget = "muxwell::server";

bool alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool digit(char c) { return c >= '0' && c <= '9'; }
bool unreserved(char c) {
    return alpha(c) || digit(c) || c == '-' || c == '.' || c == '_' || c == '~';
}
bool sub_delim(char c) { return std::string_view("!$&'()*+,;=").find(c) != std::string_view::npos; }

// The parsers' refusals; nullopt when the value is accepted.
std::optional<std::string> check_authority(std::string_view a) {
    if (a.empty()) return "empty string";
    for (char c : a)
        if (!unreserved(c) && !sub_delim(c) && c != ':' && c != '[' && c != ']' && c != '%')
            return "invalid uri character";
    return std::nullopt;
}

std::optional<std::string> check_scheme(std::string_view s) {
    if (s.empty() || !alpha(s[0])) return "invalid scheme";
    for (char c : s)
        if (!alpha(c) && !digit(c) && c != '+' && c != '-' && c != '.') return "invalid scheme";
    return std::nullopt;
}

std::optional<std::string> check_path(std::string_view p) {
    if (p != "*" && p[0] != '/') return "invalid uri character";
    for (unsigned char c : p)
        if (c <= 0x20 || c == 0x7f || c == '#') return "invalid uri character";
    return std::nullopt;
}

ProtoError refuse(StreamId id, std::string_view text) {
    events::emit(events::Level::Debug, kTarget, text);
    return ProtoError::reset(id, Reason::PROTOCOL_ERROR, Initiator::Library);
}

template <class F>
ProtoError refuse_with(StreamId id, F make) {
    events::emit_with(events::Level::Debug, kTarget, make);
    return ProtoError::reset(id, Reason::PROTOCOL_ERROR, Initiator::Library);
}

std::string quoted(const Bytes& b) { return debug_string(ByteString{b.span()}); }

}  // namespace

std::variant<ServerRequest, ProtoError> build_server_request(const Pseudo& pseudo, HeaderMap fields,
                                                             StreamId id) {
    ServerRequest req;
    if (!pseudo.method) return refuse(id, "malformed headers: missing method");
    req.method = *pseudo.method;
    const bool connect = req.method.as_str() == "CONNECT";
    if (pseudo.protocol) {
        if (!connect) return refuse(id, "malformed headers: :protocol on non-CONNECT request");
        req.protocol = pseudo.protocol->to_string();
    }
    const bool extended = connect && pseudo.protocol.has_value();
    if (pseudo.status) return refuse(id, "malformed headers: :status field on request");

    std::optional<std::string> authority;
    if (pseudo.authority) {
        if (auto e = check_authority(pseudo.authority->view()))
            return refuse_with(id, [&] {
                return "malformed headers: malformed authority (" + quoted(*pseudo.authority) +
                       "): " + *e;
            });
        authority = pseudo.authority->to_string();
    }

    std::optional<std::string> scheme;
    if (pseudo.scheme) {
        if (connect && !extended) return refuse(id, "malformed headers: :scheme in CONNECT");
        if (auto e = check_scheme(pseudo.scheme->view()))
            return refuse_with(id, [&] {
                return "malformed headers: malformed scheme (" + quoted(*pseudo.scheme) +
                       "): " + *e;
            });
        // No URI is built from a scheme and a path alone.
        if (authority) scheme = pseudo.scheme->to_string();
    } else if (!connect || extended) {
        return refuse(id, "malformed headers: missing scheme");
    }

    std::optional<std::string> path;
    if (pseudo.path) {
        if (connect && !extended) return refuse(id, "malformed headers: :path in CONNECT");
        if (pseudo.path->empty()) return refuse(id, "malformed headers: missing path");
        if (auto e = check_path(pseudo.path->view()))
            return refuse_with(id, [&] {
                return "malformed headers: malformed path (" + quoted(*pseudo.path) + "): " + *e;
            });
        path = pseudo.path->to_string();
    } else if (extended) {
        return refuse(id, "malformed headers: missing path in extended CONNECT");
    }

    std::optional<std::string> assembly_error;
    if (scheme && !path) assembly_error = "path missing";
    if (!scheme && authority && path) assembly_error = "scheme missing";
    if (assembly_error)
        return refuse_with(id, [&] {
            return "stream error PROTOCOL_ERROR -- error building request: " + *assembly_error +
                   "; stream=StreamId(" + std::to_string(id.value()) + ");";
        });
    if (scheme) req.uri = *scheme + "://";
    if (authority) req.uri += *authority;
    if (path) req.uri += *path;
    req.headers = std::move(fields);
    return req;
}

}  // namespace corvane::h2
