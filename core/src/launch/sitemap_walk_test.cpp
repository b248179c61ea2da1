/*
 * Tests the sitemap walk with documents served from an in-memory map, recording every fetched URL
 * and every warning event. A global sink collects warnings between SetUp and TearDown, and the
 * fixture's walk runs fetch_sitemap_urls to completion on its own io_context. The cases cover
 * breadth-first order, self-listing and duplicate children, failed fetches, the index depth limit,
 * the document limit and the URL maximum.
 */
#include "launch/sitemap_walk.hpp"

#include <gtest/gtest.h>

#include <map>

#include "launch/limits.hpp"
#include "launch/test_support.hpp"
#include "util/events.hpp"

namespace corvane::launch {
namespace {

namespace asio = boost::asio;

struct Warning {
    std::string message;
    std::map<std::string, std::string> fields;
};
// Global because the sink is installed as a bare function with no context; SetUp clears it so each
// test sees only its own warnings.
std::vector<Warning> g_warnings;

void collect(const events::Event& e) {
    if (e.level != events::Level::Warn) return;
    Warning w{std::string(e.message), {}};
    // Fields go into a map keyed by name so tests can look one up directly; a repeated name keeps
    // its last value.
    for (const auto& f : e.fields) w.fields[std::string(f.name)] = f.value;
    g_warnings.push_back(std::move(w));
}

std::string urlset(std::initializer_list<std::string> urls) {
    std::string s = "<urlset>";
    for (const auto& u : urls) s += "<url><loc>" + u + "</loc></url>";
    return s + "</urlset>";
}
std::string index(const std::vector<std::string>& children) {
    std::string s = "<sitemapindex>";
    for (const auto& c : children) s += "<sitemap><loc>" + c + "</loc></sitemap>";
    return s + "</sitemapindex>";
}

// Documents served from memory; a URL without a document fails to fetch.
class Walk : public ::testing::Test {
  protected:
    std::map<std::string, std::string> docs;
    std::vector<std::string> fetched;

    void SetUp() override {
        g_warnings.clear();
        events::install_sink(&collect, events::Level::Warn);
    }
    void TearDown() override { events::install_sink(nullptr, events::Level::Warn); }

    std::vector<std::string> walk(const std::string& root, size_t max_urls = kMaxSitemapUrls) {
        DocumentFetch fetch =
            [this](const std::string& url) -> asio::awaitable<Result<std::string>> {
            fetched.push_back(url);
            auto it = docs.find(url);
            if (it == docs.end()) co_return fail("sitemap returned 404 Not Found");
            co_return it->second;
        };
        return testing::run_to_completion(fetch_sitemap_urls(root, fetch, max_urls));
    }
};

TEST_F(Walk, ExpandsIndexesBreadthFirstAndReturnsSortedDistinctUrls) {
    // "r" is already known when its own listing is scanned, so it is not queued again and fetched
    // stays r, a, b.
    docs["r"] = index({"a", "b", "r"});  // lists itself too
    docs["a"] = urlset({"https://x/b", "https://x/a", "https://x/A"});
    docs["b"] = urlset({"https://x/a", "https://x/c"});
    EXPECT_EQ(walk("r"), (std::vector<std::string>{"https://x/A", "https://x/a", "https://x/b",
                                                   "https://x/c"}));
    EXPECT_EQ(fetched, (std::vector<std::string>{"r", "a", "b"}));
    EXPECT_TRUE(g_warnings.empty());
}

TEST_F(Walk, FailedDocumentsAreSkippedWithAWarning) {
    EXPECT_TRUE(walk("missing").empty());
    ASSERT_EQ(g_warnings.size(), 1u);
    EXPECT_EQ(g_warnings[0].message, "sitemap fetch failed; skipping");
    EXPECT_EQ(g_warnings[0].fields["sitemap"], "missing");
    EXPECT_EQ(g_warnings[0].fields["error"], "sitemap returned 404 Not Found");

    g_warnings.clear();
    docs["r"] = index({"gone", "a"});
    docs["a"] = urlset({"u"});
    EXPECT_EQ(walk("r"), std::vector<std::string>{"u"});
    // Only the failed child "gone" warns; the walk still goes on to "a".
    EXPECT_EQ(g_warnings.size(), 1u);
}

TEST_F(Walk, IndexAtTheDepthLimitIsFetchedButNotExpanded) {
    docs["d0"] = index({"d1"});
    docs["d1"] = index({"d2", "u1"});
    docs["d2"] = index({"d3"});
    docs["d3"] = index({"d4"});
    docs["d4"] = urlset({"never"});
    docs["u1"] = urlset({"page"});
    EXPECT_EQ(walk("d0"), std::vector<std::string>{"page"});
    // d0 is at depth 0, d1 at 1, d2 and u1 at 2, d3 at 3; d3 is fetched but reaches the limit of
    // 3, so d4 is never queued and "never" is never seen.
    EXPECT_EQ(fetched, (std::vector<std::string>{"d0", "d1", "d2", "u1", "d3"}));
    ASSERT_EQ(g_warnings.size(), 1u);
    EXPECT_EQ(g_warnings[0].message,
              "sitemap index nested past the depth limit; not descending further");
    EXPECT_EQ(g_warnings[0].fields["sitemap"], "d3");
    EXPECT_EQ(g_warnings[0].fields["depth"], "3");
    EXPECT_EQ(g_warnings[0].fields["limit"], "3");
}

TEST_F(Walk, StopsAfterTheDocumentLimit) {
    std::vector<std::string> children;
    for (int i = 0; i < 300; ++i) {
        children.push_back("c" + std::to_string(i));
        docs[children.back()] = urlset({"u" + std::to_string(i)});
    }
    // Repeats of children already queued change nothing.
    children.insert(children.end(), children.begin(), children.begin() + 50);
    docs["root"] = index(children);
    // The root plus 255 children fill the 256 fetches, each child adding one page URL, so 255 URLs
    // come back; the 257th take trips the limit and logs one warning naming the root.
    EXPECT_EQ(walk("root").size(), kMaxSitemapDocuments - 1);
    EXPECT_EQ(fetched.size(), kMaxSitemapDocuments);
    ASSERT_EQ(g_warnings.size(), 1u);
    EXPECT_EQ(g_warnings[0].message, "sitemap index expanded past the document limit; truncating");
    EXPECT_EQ(g_warnings[0].fields["sitemap"], "root");
    EXPECT_EQ(g_warnings[0].fields["limit"], "256");
}

TEST_F(Walk, StopsTakingUrlsAtTheMaximum) {
    docs["r"] = index({"a", "b"});
    docs["a"] = urlset({"3", "1", "1", "2", "0"});
    docs["b"] = urlset({"9"});
    // The first three distinct URLs in walk order, returned sorted; "b" is never fetched.
    EXPECT_EQ(walk("r", 3), (std::vector<std::string>{"1", "2", "3"}));
    // In a, "3", "1", the repeated "1" and "2" make three distinct URLs, so "0" is refused, and
    // the check at the top of the loop stops before b is taken.
    EXPECT_EQ(fetched, (std::vector<std::string>{"r", "a"}));
    EXPECT_TRUE(g_warnings.empty());
}

}  // namespace
}  // namespace corvane::launch
