/*
 * Tests the substring-based sitemap scanner through parse_sitemap and scan_sitemap, and the
 * one-pass entity unescaper. Table cases fix which markers count (exact, lower-case, unprefixed,
 * unattributed tags), how entries are trimmed and unescaped, the inclusive URL length limit, and
 * that the scan stops once the callback returns false.
 */
#include "launch/sitemap_scan.hpp"

#include <gtest/gtest.h>

#include "launch/limits.hpp"

namespace corvane::launch {
namespace {

using Entries = std::vector<std::string>;

// Each case gives the text, the kind parse_sitemap must report and the exact entries in order;
// e.g. in the comment case "<sitemapindex" appears anywhere, so the text is an index, only the
// <loc> after <sitemap> counts, and "y" under <url> is ignored.
TEST(SitemapScan, FindsEntriesByExactSubstrings) {
    struct Case {
        const char* name;
        std::string text;
        SitemapKind kind;
        Entries entries;
    } cases[] = {
        {"url set",
         "<urlset><url><loc>https://a/1</loc></url><url><loc>https://a/2</loc></url></urlset>",
         SitemapKind::UrlSet,
         {"https://a/1", "https://a/2"}},
        {"index",
         "<sitemapindex><sitemap><loc>https://a/s1.xml</loc></sitemap></sitemapindex>",
         SitemapKind::Index,
         {"https://a/s1.xml"}},
        {"index named only in a comment",
         "<!-- <sitemapindex --><sitemap><loc>x</loc></sitemap><url><loc>y</loc>",
         SitemapKind::Index,
         {"x"}},
        {"trimmed and unescaped",
         "<url><loc>\n  https://a/?a=1&amp;b=2 \t</loc></url>",
         SitemapKind::UrlSet,
         {"https://a/?a=1&b=2"}},
        {"empty and blank loc skipped",
         "<url><loc></loc></url><url><loc> \n </loc></url><url><loc>z</loc>",
         SitemapKind::UrlSet,
         {"z"}},
        {"only the first loc counts",
         "<url><loc>a</loc><loc>b</loc></url>",
         SitemapKind::UrlSet,
         {"a"}},
        {"entry without closing loc before the next is skipped",
         "<url><loc>a<url><loc>b</loc>",
         SitemapKind::UrlSet,
         {"b"}},
        {"text before the first marker ignored",
         "<loc>x</loc><url><loc>y</loc>",
         SitemapKind::UrlSet,
         {"y"}},
        {"prefixed and attributed tags match nothing",
         "<ns:url><ns:loc>a</ns:loc></ns:url><url id='1'><loc>b</loc><url ><loc>c</loc>",
         SitemapKind::UrlSet,
         {}},
        {"upper-case tags match nothing", "<URL><LOC>a</LOC></URL>", SitemapKind::UrlSet, {}},
        {"CDATA taken verbatim",
         "<url><loc><![CDATA[u]]></loc>",
         SitemapKind::UrlSet,
         {"<![CDATA[u]]>"}},
        {"numeric references kept", "<url><loc>a&#38;b</loc>", SitemapKind::UrlSet, {"a&#38;b"}},
        {"no markers at all", "hello", SitemapKind::UrlSet, {}},
    };
    // parse_sitemap both classifies the text and collects every entry, so each case checks kind
    // and entries together; the case name labels a failure.
    for (const auto& c : cases) {
        const SitemapDocument doc = parse_sitemap(c.text);
        EXPECT_EQ(doc.kind, c.kind) << c.name;
        EXPECT_EQ(doc.entries, c.entries) << c.name;
    }
}

TEST(SitemapScan, DropsEntriesLongerThanTheUrlLimit) {
    // longest sits exactly at the limit and must be kept; too_long is one byte over and must be
    // dropped, so the limit is inclusive.
    const std::string longest(kMaxSitemapUrlBytes, 'a');
    const std::string too_long(kMaxSitemapUrlBytes + 1, 'b');
    // Escapes count after unescaping: 8192 characters written with "&amp;" are kept.
    std::string escaped;
    // The written form is five times the limit in bytes, far past it, so keeping this entry shows
    // the length check runs on the unescaped text.
    for (size_t i = 0; i < kMaxSitemapUrlBytes; ++i) escaped += "&amp;";
    // The three entries are separated only by new <url> markers, with no closing </url>, so each
    // <loc> is found after its own marker.
    const auto doc = parse_sitemap("<url><loc>" + longest + "</loc><url><loc>" + too_long +
                                   "</loc><url><loc>" + escaped + "</loc>");
    ASSERT_EQ(doc.entries.size(), 2u);
    EXPECT_EQ(doc.entries[0], longest);
    // The escaped entry is second because the too-long one between the two was dropped.
    EXPECT_EQ(doc.entries[1], std::string(kMaxSitemapUrlBytes, '&'));
}

TEST(SitemapScan, StopsWhenTheCallerHasEnough) {
    Entries seen;
    scan_sitemap("<url><loc>1</loc><url><loc>2</loc><url><loc>3</loc>", SitemapKind::UrlSet,
                 [&](std::string&& e) {
                     seen.push_back(e);
                     // The callback returns true after "1" and false after "2", so "2" is still
                     // recorded but "3" is never delivered.
                     return seen.size() < 2;
                 });
    EXPECT_EQ(seen, (Entries{"1", "2"}));
}

// "&amp" without its semicolon and "&nbsp;" are copied unchanged, and in "&&amp;" the lone first
// "&" does not swallow the reference that follows it.
TEST(UnescapeXmlEntities, ReplacesThePredefinedEntitiesInOnePass) {
    struct Case {
        std::string_view in, out;
    } cases[] = {
        {"&amp;&lt;&gt;&quot;&apos;", "&<>\"'"},
        // Text made by a replacement is not looked at again.
        {"&amp;lt;", "&lt;"},
        {"a & b &nbsp; &", "a & b &nbsp; &"},
        {"&amp", "&amp"},
        {"&&amp;", "&&"},
    };
    for (const auto& c : cases) EXPECT_EQ(unescape_xml_entities(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace corvane::launch
