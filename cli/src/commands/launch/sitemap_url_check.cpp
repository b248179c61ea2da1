#include "commands/launch/sitemap_source.hpp"
#include "launch/reserved_address.hpp"
#include "launch/sitemap_url.hpp"

namespace corvane::cli {

namespace {
const char* const kInternalNote = "\nFetching internal URLs is not allowed.";
}  // namespace

Result<void> check_sitemap_url(const std::string& text) {
    auto url = launch::parse_sitemap_url(text);
    if (!url) return std::move(url).error().context("Invalid sitemap URL: " + text);
    if (url->scheme != "http" && url->scheme != "https")
        return fail("Sitemap URL scheme '" + url->scheme +
                    "' not allowed. Only http/https are permitted: " + text);
    if (url->host.empty()) return fail("Sitemap URL has no host: " + text);
    const std::string& host = url->host;  // lower case already
    if (host == "localhost" || host == "ip6-localhost")
        return fail("SSRF protection: sitemap URL points to localhost: " + text + kInternalNote);
    if (auto ip = IpAddr::parse(launch::unbracketed_host(host));
        ip && launch::is_private_or_internal_ip(*ip))
        return fail("SSRF protection: sitemap URL points to private/internal IP " + ip->text() +
                    ": " + text + kInternalNote);
    return {};
}

}  // namespace corvane::cli
