#include "commands/launch/sitemap_source.hpp"
#include "launch/reserved_address.hpp"
#include "launch/sitemap_url.hpp"
#include "util/url_redaction.hpp"

namespace corvane::cli {

namespace {
const char* const kInternalNote = "\nFetching internal URLs is not allowed.";
}  // namespace

Result<void> check_sitemap_url(const std::string& text) {
    // The refusals echo the URL as every printed URL is: without its password
    // or secret query values, with control characters escaped.
    const std::string shown = shown_url(text);
    auto url = launch::parse_sitemap_url(text);
    if (!url) return std::move(url).error().context("Invalid sitemap URL: " + shown);
    if (url->scheme != "http" && url->scheme != "https")
        return fail("Sitemap URL scheme '" + url->scheme +
                    "' not allowed. Only http/https are permitted: " + shown);
    if (url->host.empty()) return fail("Sitemap URL has no host: " + shown);
    const std::string& host = url->host;  // lower case already
    if (host == "localhost" || host == "ip6-localhost")
        return fail("SSRF protection: sitemap URL points to localhost: " + shown + kInternalNote);
    if (auto ip = IpAddr::parse(launch::unbracketed_host(host));
        ip && launch::is_private_or_internal_ip(*ip))
        return fail("SSRF protection: sitemap URL points to private/internal IP " + ip->text() +
                    ": " + shown + kInternalNote);
    return {};
}

}  // namespace corvane::cli
