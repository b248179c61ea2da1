#include "commands/launch/sitemap_source.hpp"

#include "launch/document_fetch.hpp"
#include "launch/fetch_guard.hpp"
#include "launch/limits.hpp"
#include "launch/sitemap_walk.hpp"

namespace corvane::cli {

boost::asio::awaitable<GatheredSitemap> gather_sitemap_urls(const std::string& text) {
    size_t fetches = 0, refused = 0;
    std::optional<std::string> root_failure;
    launch::DocumentFetch fetch =
        [&](const std::string& url) -> boost::asio::awaitable<Result<std::string>> {
        auto document = co_await launch::fetch_sitemap_document(url, launch::FetchGuard{{}, true},
                                                                launch::kMaxSitemapBytes);
        if (!document && fetches == 0) root_failure = document.error().joined();
        ++fetches;
        if (!document && launch::is_guard_refusal(document.error())) ++refused;
        co_return document;
    };
    std::vector<std::string> urls =
        co_await launch::fetch_sitemap_urls(text, fetch, launch::kMaxSitemapUrls);
    // The scanner already leaves out empty and overlong entries; this keeps
    // the list's promise whatever the source.
    std::erase_if(urls, [](const std::string& u) {
        return u.empty() || u.size() > launch::kMaxSitemapUrlBytes;
    });
    co_return GatheredSitemap{std::move(urls), fetches > 0 && refused == fetches,
                              std::move(root_failure)};
}

}  // namespace corvane::cli
