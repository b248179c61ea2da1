#pragma once
// URLs of sitemap documents: parsing an absolute URL and resolving a redirect
// target against it (URL Standard, net/whatwg/url.hpp), in the parts the
// fetcher and its messages need.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "util/error.hpp"

namespace corvane::launch {

struct SitemapUrl {
    std::string text;    // the whole URL as serialized after parsing, without its fragment
    std::string scheme;  // lower case
    std::string host;    // serialized: a domain in ASCII lower case, an IPv4 address in dotted
                         // decimal, an IPv6 literal in brackets; empty when the URL has none
    std::optional<uint16_t> port;  // the explicit port, absent when it equals the scheme's default
};

// Parses an absolute URL; the error is the parser's failure name.
Result<SitemapUrl> parse_sitemap_url(std::string_view text);

// Resolves a redirect's Location value (absolute or relative) against `base`.
Result<SitemapUrl> resolve_sitemap_url(const SitemapUrl& base, std::string_view location);

// The host without the brackets of an IPv6 literal.
std::string_view unbracketed_host(std::string_view host);

}  // namespace corvane::launch
