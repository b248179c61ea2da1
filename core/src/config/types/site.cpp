#include "config/types/site.hpp"

#include "config/engine/record.hpp"

namespace corvane::config {

// Keys that `site` does not know are skipped (the proxy reads the same
// files); `domains` is a second name of `server_name`, never written.
const Record<SiteInfo>& SiteInfo::record() {
    static const Record<SiteInfo> r = Record<SiteInfo>("SiteInfo")
                                          .field("name", &SiteInfo::name)
                                          .required()
                                          .field("server_name", &SiteInfo::server_name)
                                          .alias("domains")
                                          .field("description", &SiteInfo::description)
                                          .defaulted()
                                          .field("enabled", &SiteInfo::enabled)
                                          .ignore_unknown_keys();
    return r;
}

// The entry itself is strict: a removed per-site table (`tls`, `rules`, ...)
// or a per-site file's own `include` is refused.
const Record<SiteConfig>& SiteConfig::record() {
    static const Record<SiteConfig> r = Record<SiteConfig>("SiteConfig")
                                            .field("site", &SiteConfig::site)
                                            .field("cache", &SiteConfig::cache)
                                            .defaulted()
                                            .field("ttl", &SiteConfig::ttl)
                                            .defaulted()
                                            .field("backends", &SiteConfig::backends)
                                            .field("directors", &SiteConfig::directors);
    return r;
}

}  // namespace corvane::config
