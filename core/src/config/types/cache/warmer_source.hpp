#pragma once
// One entry of `[[cache.warmer.source]]`: where the cache warmer takes its
// URLs, a sitemap or a fixed list, told apart by the entry's `type` key
// ("sitemap" or "static", or their positions 0 and 1). The addresses are kept
// as written; nothing here checks or fetches them.
#include <string>
#include <variant>
#include <vector>

#include "config/engine/record_fwd.hpp"

namespace corvane::config {

struct WarmerSitemapSource {
    std::string url;

    friend bool operator==(const WarmerSitemapSource&, const WarmerSitemapSource&) = default;
    static const Record<WarmerSitemapSource>& record();
};

struct WarmerStaticSource {
    std::vector<std::string> urls;  // may be empty

    friend bool operator==(const WarmerStaticSource&, const WarmerStaticSource&) = default;
    static const Record<WarmerStaticSource>& record();
};

using WarmerSource = std::variant<WarmerSitemapSource, WarmerStaticSource>;

}  // namespace corvane::config
