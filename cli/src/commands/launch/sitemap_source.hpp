#pragma once
// The sitemap source of `launch start`: the operator's sitemap URL is checked
// before anything is fetched, then the guarded walk gathers its page URLs.
#include <boost/asio/awaitable.hpp>
#include <optional>
#include <string>
#include <vector>

#include "util/error.hpp"

namespace corvane::cli {

// Refuses a sitemap URL that does not parse, is not http(s), has no host, or
// names the local machine or an internal address literal. Host names are not
// resolved here: every fetch of the walk resolves and guards them itself.
Result<void> check_sitemap_url(const std::string& text);

struct GatheredSitemap {
    std::vector<std::string> urls;
    // Nothing was fetched because the guard refused every document.
    bool every_fetch_refused = false;
    // Why the first document (the one named) could not be fetched, if so.
    std::optional<std::string> root_failure;
};

// The page URLs of the sitemap (and of the sitemaps an index lists), every
// fetch behind the reserved-address guard; empty when nothing could be
// fetched or found.
boost::asio::awaitable<GatheredSitemap> gather_sitemap_urls(const std::string& text);

}  // namespace corvane::cli
