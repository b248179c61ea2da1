#include "launch/sitemap_walk.hpp"

#include <deque>
#include <set>
#include <unordered_set>
#include <utility>

#include "launch/limits.hpp"
#include "launch/sitemap_scan.hpp"
#include "util/events.hpp"

namespace corvane::launch {

namespace {
constexpr std::string_view kTarget = "corvane_core::cache_warmer::sources";

struct Queued {
    std::string url;
    size_t depth;
};
}  // namespace

boost::asio::awaitable<std::vector<std::string>> fetch_sitemap_urls(std::string root,
                                                                    DocumentFetch fetch,
                                                                    size_t max_urls) {
    // `known` holds every URL taken from the queue or waiting in it, so the
    // queue never holds a URL twice. A URL met again is dropped at once rather
    // than when it would have been taken: the outcome is the same, and the
    // queue stays bounded. Only the first kMaxSitemapDocuments + 1 distinct
    // URLs can ever be taken, so no more than that are remembered.
    std::deque<Queued> queue;
    std::unordered_set<std::string> known;
    size_t visited = 0;
    std::set<std::string> result;

    queue.push_back({root, 0});
    known.insert(root);
    while (!queue.empty()) {
        if (result.size() >= max_urls) break;
        Queued item = std::move(queue.front());
        queue.pop_front();
        if (++visited > kMaxSitemapDocuments) {
            events::warn(kTarget, "sitemap index expanded past the document limit; truncating",
                         {{"sitemap", root}, {"limit", std::to_string(kMaxSitemapDocuments)}});
            break;
        }
        Result<std::string> text = co_await fetch(item.url);
        if (!text) {
            events::warn(kTarget, "sitemap fetch failed; skipping",
                         {{"sitemap", item.url}, {"error", text.error().joined()}});
            continue;
        }
        if (sitemap_kind(*text) == SitemapKind::UrlSet) {
            scan_sitemap(*text, SitemapKind::UrlSet, [&](std::string&& url) {
                if (result.size() >= max_urls) return false;
                result.insert(std::move(url));
                return true;
            });
            continue;
        }
        if (item.depth >= kMaxIndexDepth) {
            events::warn(kTarget,
                         "sitemap index nested past the depth limit; not descending further",
                         {{"sitemap", item.url},
                          {"depth", std::to_string(item.depth)},
                          {"limit", std::to_string(kMaxIndexDepth)}});
            continue;
        }
        scan_sitemap(*text, SitemapKind::Index, [&](std::string&& child) {
            if (known.size() > kMaxSitemapDocuments) return false;  // could never be fetched
            if (known.insert(child).second) queue.push_back({std::move(child), item.depth + 1});
            return true;
        });
    }
    // The URLs are moved out of the set, not copied.
    std::vector<std::string> urls;
    urls.reserve(result.size());
    while (!result.empty()) urls.push_back(std::move(result.extract(result.begin()).value()));
    co_return urls;
}

}  // namespace corvane::launch
