#pragma once
// The authority of a URI as RFC 3986 writes it: [userinfo "@"] host [":" port].
//
//   auto a = UriAuthority::parse("shop.example.com:8443");
//   a->host;  // "shop.example.com"
//   a->port;  // "8443" (the digits as written; nullopt without a colon)
//
// The host is a registered name (unreserved characters, percent-encodings
// and sub-delimiters; empty allowed), an IPv4 address, or an IPv6 address or
// IPvFuture literal in square brackets. The port is decimal digits, possibly
// none. Nothing is decoded or lowered: the parts are views into the text.
#include <optional>
#include <string_view>

namespace corvane {

struct UriAuthority {
    std::optional<std::string_view> userinfo;
    std::string_view host;  // with its brackets for an IP literal
    std::optional<std::string_view> port;

    // Nullopt when the text is not an authority.
    static std::optional<UriAuthority> parse(std::string_view text);
};

}  // namespace corvane
