#include "commands/launch/sitemap_source.hpp"

#include "launch/document_fetch.hpp"
#include "launch/limits.hpp"
#include "launch/sitemap_walk.hpp"

namespace corvane::cli {

boost::asio::awaitable<std::vector<std::string>> gather_sitemap_urls(const std::string& text) {
    launch::DocumentFetch fetch = [](const std::string& url) {
        return launch::fetch_sitemap_document(url, launch::FetchGuard{{}, true}, launch::kMaxSitemapBytes);
    };
    std::vector<std::string> urls = co_await launch::fetch_sitemap_urls(text, fetch, launch::kMaxSitemapUrls);
    // The scanner already leaves out empty and overlong entries; this keeps
    // the list's promise whatever the source.
    std::erase_if(urls, [](const std::string& u) { return u.empty() || u.size() > launch::kMaxSitemapUrlBytes; });
    co_return urls;
}

}  // namespace corvane::cli
