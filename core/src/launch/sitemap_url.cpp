#include "launch/sitemap_url.hpp"

#include <boost/url/parse.hpp>
#include <boost/url/url.hpp>

#include "util/ascii_case.hpp"

namespace corvane::launch {

namespace urls = boost::urls;

namespace {

std::optional<uint16_t> default_port(std::string_view scheme) {
    if (scheme == "http") return 80;
    if (scheme == "https") return 443;
    return std::nullopt;
}

// The host as the URL text writes it. The parser may read the leading part
// of a name such as "10.1.2.3.example.com" as an IPv4 address and report
// only that part as the host; the whole host is the name.
std::string_view written_host(std::string_view url) {
    const size_t start = url.find("//");
    if (start == std::string_view::npos) return {};
    std::string_view authority = url.substr(start + 2);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (const size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    if (authority.starts_with('[')) {
        const size_t close = authority.find(']');
        return close == std::string_view::npos ? authority : authority.substr(0, close + 1);
    }
    return authority.substr(0, authority.find(':'));
}

Result<SitemapUrl> from_url(urls::url u) {
    SitemapUrl out;
    out.scheme = ascii::lowered(u.scheme());
    u.set_scheme(out.scheme);
    if (u.has_authority()) {
        const std::string_view written = written_host(u.buffer());
        out.host = ascii::lowered(written);
        // Rewritten only where the parser saw the whole host: the text of a
        // mis-split name keeps its letters' case.
        if (!out.host.empty() && u.encoded_host() == written) u.set_encoded_host(out.host);
    }
    if (u.has_port()) {
        const std::string_view digits = u.port();
        unsigned long value = 0;
        for (char c : digits) value = std::min(value * 10 + unsigned(c - '0'), 100000ul);
        if (value > 65535) return fail("invalid port number");
        const auto port = static_cast<uint16_t>(value);
        if (digits.empty() || default_port(out.scheme) == port)
            u.remove_port();
        else
            out.port = port;
    }
    if (!out.host.empty() && u.encoded_path().empty()) u.set_path_absolute(true);
    u.remove_fragment();
    out.text = std::string(u.buffer());
    return out;
}
}  // namespace

Result<SitemapUrl> parse_sitemap_url(std::string_view text) {
    auto parsed = urls::parse_absolute_uri(text);
    if (!parsed) {
        auto with_fragment = urls::parse_uri(text);
        if (!with_fragment) return fail(with_fragment.error().message());
        return from_url(urls::url(*with_fragment));
    }
    return from_url(urls::url(*parsed));
}

Result<SitemapUrl> resolve_sitemap_url(const SitemapUrl& base, std::string_view location) {
    auto ref = urls::parse_uri_reference(location);
    if (!ref) return fail(ref.error().message());
    auto base_url = urls::parse_uri(base.text);
    if (!base_url) return fail(base_url.error().message());
    urls::url dest;
    auto resolved = urls::resolve(*base_url, *ref, dest);
    if (!resolved) return fail(resolved.error().message());
    return from_url(std::move(dest));
}

std::string_view unbracketed_host(std::string_view host) {
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') return host.substr(1, host.size() - 2);
    return host;
}

}  // namespace corvane::launch
