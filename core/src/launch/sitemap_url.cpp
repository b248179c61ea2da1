/*
 * Adapts the URL Standard parser to SitemapUrl: both entry points parse, pass the parser's error
 * through on failure, and fill the fragment-free text, scheme, hostname and port through one
 * shared converter. Resolving parses the base's text again so the location is resolved against a
 * fully parsed URL.
 */
#include "launch/sitemap_url.hpp"

#include "net/whatwg/url.hpp"

namespace corvane::launch {

namespace whatwg = net::whatwg;

namespace {
SitemapUrl from_url(const whatwg::Url& u) {
    SitemapUrl out;
    out.text = u.href(/*exclude_fragment=*/true);
    out.scheme = u.scheme;
    out.host = u.hostname();
    out.port = u.port;  // the parser drops a port equal to the scheme's default
    return out;
}
}  // namespace

Result<SitemapUrl> parse_sitemap_url(std::string_view text) {
    auto parsed = whatwg::parse(text);
    if (!parsed) return fail(std::move(parsed).error());
    return from_url(*parsed);
}

Result<SitemapUrl> resolve_sitemap_url(const SitemapUrl& base, std::string_view location) {
    auto base_url = whatwg::parse(base.text);
    if (!base_url) return fail(std::move(base_url).error());
    auto resolved = whatwg::parse(location, &*base_url);
    if (!resolved) return fail(std::move(resolved).error());
    return from_url(*resolved);
}

std::string_view unbracketed_host(std::string_view host) {
    // Only a host that both starts with '[' and ends with ']' is stripped; "[::1]" becomes "::1",
    // while "[" alone or a plain name is returned as is.
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        return host.substr(1, host.size() - 2);
    return host;
}

}  // namespace corvane::launch
