#include "config/types/cache/warmer.hpp"

#include "config/engine/enum_codec.hpp"
#include "config/engine/record.hpp"
#include "config/engine/union_codecs.hpp"

namespace corvane::config {

std::vector<std::string> default_warmer_encodings() { return {"gzip, deflate, br, zstd", ""}; }

// Every key has a default in the array form, the three optionals included.
// An absent `proxy_url` is left out of TOML and written as null in JSON;
// absent `default_host` and `default_scheme` are left out of both. The
// plain keys after `source` are written before `[...schedule]`.
const Record<CacheWarmerConfig>& CacheWarmerConfig::record() {
    using W = CacheWarmerConfig;
    static const Record<W> r =
        Record<W>("CacheWarmerConfig")
            .field("enabled", &W::enabled)
            .field("concurrency", &W::concurrency, codecs::usize)
            .field("request_timeout", &W::request_timeout)
            .field("rate_limit", &W::rate_limit)
            .field("discovery_timeout", &W::discovery_timeout)
            .field("deny_private_addresses", &W::deny_private_addresses)
            .field("allowed_hosts", &W::allowed_hosts)
            .field("retry_failed", &W::retry_failed)
            .field("max_retries", &W::max_retries)
            .field("retry_delay", &W::retry_delay)
            .field("encodings", &W::encodings)
            .field("max_urls_per_run", &W::max_urls_per_run, codecs::usize)
            .field("warm_only_cacheable", &W::warm_only_cacheable)
            .field("schedule", &W::schedule)
            .field("source", &W::source,
                   codecs::list(internally_tagged<WarmerSource>(
                       "WarmerSource", "type", {"sitemap", "static"}, IndexTags::Everywhere)))
            .field("proxy_url", &W::proxy_url, codecs::optional(codecs::url))
            .defaulted()
            .field("default_host", &W::default_host)
            .defaulted()
            .omit_when_unset()
            .field("default_scheme", &W::default_scheme)
            .defaulted()
            .omit_when_unset();
    return r;
}

}  // namespace corvane::config
