#pragma once
// Finds the entries of a sitemap or sitemap index by exact substring search,
// without building a document tree: an entry is the text of the first <loc>
// after each <url> (or <sitemap> in an index).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::launch {

enum class SitemapKind { Index, UrlSet };

struct SitemapDocument {
    SitemapKind kind = SitemapKind::UrlSet;
    std::vector<std::string>
        entries;  // child sitemaps (Index) or page URLs (UrlSet), in document order
};

// An index when the text contains "<sitemapindex" anywhere, else a URL set.
SitemapKind sitemap_kind(std::string_view text);

// Calls `on_entry` with each entry of a document of the given kind, in
// document order, until it returns false. Entries are trimmed of white space
// and unescaped; empty ones and ones longer than kMaxSitemapUrlBytes are left out.
void scan_sitemap(std::string_view text, SitemapKind kind,
                  const std::function<bool(std::string&&)>& on_entry);

SitemapDocument parse_sitemap(std::string_view text);

// Replaces the five predefined XML entity references, in one pass.
std::string unescape_xml_entities(std::string_view text);

}  // namespace corvane::launch
