#pragma once
// The server role's checks of a received request head: the pseudo-header
// fields of a request HEADERS (or a PUSH_PROMISE's promised request) turned
// into a request head, or refused with a stream error PROTOCOL_ERROR. The
// program runs only the client role, so nothing here is reached from a
// command; it keeps the engine complete.
//
//   auto r = build_server_request(block.pseudo, std::move(block.fields), StreamId(1));
//   if (auto* err = std::get_if<ProtoError>(&r)) ...  // reset the stream
#include <optional>
#include <string>
#include <variant>

#include "frame/headers.hpp"
#include "proto/error.hpp"

namespace corvane::h2 {

struct ServerRequest {
    Method method = Method::get();
    // Assembled from the checked scheme, authority and path: "https://a/x",
    // "a:443" (CONNECT), "/x" (no authority).
    std::string uri;
    HeaderMap headers;
    std::optional<std::string> protocol;  // extended CONNECT
};

std::variant<ServerRequest, ProtoError> build_server_request(const Pseudo& pseudo, HeaderMap fields,
                                                             StreamId id);

}  // namespace corvane::h2
