#pragma once
// The sitemap walk: fetches the root document, expands sitemap indexes breadth
// first into their child sitemaps, and gathers the distinct page URLs.
#include <boost/asio/awaitable.hpp>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "util/error.hpp"

namespace corvane::launch {

// Fetches one document: its text, or an error whose message says why not.
using DocumentFetch =
    std::function<boost::asio::awaitable<Result<std::string>>(const std::string& url)>;

// Never fails: documents that cannot be fetched are skipped with a warning.
// Returns at most `max_urls` distinct page URLs in ascending byte order, the
// first ones met in walk order; at most kMaxSitemapDocuments documents are
// fetched, and an index at depth kMaxIndexDepth or deeper is not expanded.
boost::asio::awaitable<std::vector<std::string>> fetch_sitemap_urls(std::string root,
                                                                    DocumentFetch fetch,
                                                                    size_t max_urls);

}  // namespace corvane::launch
