#pragma once
// `[cache.warmer]`: the proxy's cache warmer: whether it runs, how many
// requests at once and how fast, its time limits and retries, the encodings
// it asks for, its schedule and URL sources, and the outbound proxy, host and
// scheme it uses. The reader takes any value of each key's width; the
// configuration checks bound them only when the warmer is enabled.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/engine/duration.hpp"
#include "config/engine/record_fwd.hpp"
#include "config/types/cache/warmer_schedule.hpp"
#include "config/types/cache/warmer_source.hpp"
#include "config/types/url_scheme.hpp"

namespace corvane::config {

// A fresh copy of the default `encodings`: "gzip, deflate, br, zstd" and the
// empty entry (a request without Accept-Encoding).
std::vector<std::string> default_warmer_encodings();

struct CacheWarmerConfig {
    bool enabled = false;
    uint64_t concurrency = 4;
    Duration request_timeout = Duration::from_secs(10);
    double rate_limit = 20.0;  // tokens per second; 0 is unlimited
    Duration discovery_timeout = Duration::from_secs(300);
    bool deny_private_addresses = true;
    std::vector<std::string> allowed_hosts;
    bool retry_failed = true;
    uint32_t max_retries = 3;
    Duration retry_delay = Duration::from_secs(5);
    std::vector<std::string> encodings = default_warmer_encodings();
    uint64_t max_urls_per_run = 10000;
    bool warm_only_cacheable = true;
    WarmerScheduleConfig schedule;
    std::vector<WarmerSource> source;
    std::optional<std::string> proxy_url;
    std::optional<std::string> default_host;
    std::optional<UrlScheme> default_scheme;

    friend bool operator==(const CacheWarmerConfig&, const CacheWarmerConfig&) = default;
    static const Record<CacheWarmerConfig>& record();
};

}  // namespace corvane::config
