#include "launch/sitemap_scan.hpp"

#include <array>
#include <optional>
#include <utility>

#include "launch/limits.hpp"
#include "util/events.hpp"
#include "util/unicode_space.hpp"

namespace corvane::launch {

namespace {
constexpr std::string_view kTarget = "corvane_core::launch::sitemap";

// The text of the first <loc> in `piece`, or nullopt when it has no complete one.
std::optional<std::string_view> first_loc(std::string_view piece) {
    constexpr std::string_view open = "<loc>", close = "</loc>";
    const size_t a = piece.find(open);
    if (a == std::string_view::npos) return std::nullopt;
    const size_t start = a + open.size();
    const size_t b = piece.find(close, start);
    if (b == std::string_view::npos) return std::nullopt;
    return piece.substr(start, b - start);
}
}  // namespace

std::string unescape_xml_entities(std::string_view text) {
    static constexpr std::array<std::pair<std::string_view, char>, 5> kEntities{{
        {"&amp;", '&'},
        {"&lt;", '<'},
        {"&gt;", '>'},
        {"&quot;", '"'},
        {"&apos;", '\''},
    }};
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const size_t amp = text.find('&', i);
        if (amp == std::string_view::npos) {
            out.append(text.substr(i));
            break;
        }
        out.append(text.substr(i, amp - i));
        i = amp + 1;
        char replacement = '&';
        for (const auto& [entity, ch] : kEntities) {
            if (text.substr(amp, entity.size()) == entity) {
                replacement = ch;
                i = amp + entity.size();
                break;
            }
        }
        out.push_back(replacement);
    }
    return out;
}

SitemapKind sitemap_kind(std::string_view text) {
    return text.find("<sitemapindex") != std::string_view::npos ? SitemapKind::Index
                                                                : SitemapKind::UrlSet;
}

void scan_sitemap(std::string_view text, SitemapKind kind,
                  const std::function<bool(std::string&&)>& on_entry) {
    const std::string_view marker = kind == SitemapKind::Index ? "<sitemap>" : "<url>";
    size_t count = 0;
    size_t at = text.find(marker);
    while (at != std::string_view::npos) {
        const size_t start = at + marker.size();
        const size_t next = text.find(marker, start);
        const std::string_view piece = text.substr(
            start, next == std::string_view::npos ? std::string_view::npos : next - start);
        at = next;
        const auto loc = first_loc(piece);
        if (!loc) continue;
        std::string entry = unescape_xml_entities(trim_unicode_whitespace(*loc));
        if (entry.empty() || entry.size() > kMaxSitemapUrlBytes) continue;
        ++count;
        if (!on_entry(std::move(entry))) break;
    }
    events::emit(events::Level::Debug, kTarget,
                 kind == SitemapKind::Index ? "Found sitemap index with child sitemaps"
                                            : "Parsed URLs from sitemap",
                 {{"count", std::to_string(count)}});
}

SitemapDocument parse_sitemap(std::string_view text) {
    SitemapDocument doc;
    doc.kind = sitemap_kind(text);
    scan_sitemap(text, doc.kind, [&](std::string&& entry) {
        doc.entries.push_back(std::move(entry));
        return true;
    });
    return doc;
}

}  // namespace corvane::launch
