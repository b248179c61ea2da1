#include "config/types/cache/warmer_source.hpp"

#include "config/engine/record.hpp"

namespace corvane::config {

// The record names complete the messages' "struct variant WarmerSource::{}".
const Record<WarmerSitemapSource>& WarmerSitemapSource::record() {
    static const Record<WarmerSitemapSource> r =
        Record<WarmerSitemapSource>("Sitemap")
            .field("url", &WarmerSitemapSource::url, codecs::url)
            .required();
    return r;
}

const Record<WarmerStaticSource>& WarmerStaticSource::record() {
    static const Record<WarmerStaticSource> r =
        Record<WarmerStaticSource>("Static")
            .field("urls", &WarmerStaticSource::urls, codecs::list(codecs::url))
            .required();
    return r;
}

}  // namespace corvane::config
