#include "config/types/cache/poisoning.hpp"

#include "config/engine/record.hpp"

namespace corvane::config {

std::vector<std::string> default_vary_blocked_headers() {
    return {"Cookie", "Authorization", "Set-Cookie", "Proxy-Authorization"};
}

std::vector<std::string> default_poisoning_header_allowlist() {
    return {"Accept",
            "Accept-Encoding",
            "Accept-Language",
            "Origin",
            "X-Magento-Vary",
            "X-Customer-Group",
            "X-UA-Device",
            "CloudFront-Is-Mobile-Viewer",
            "CloudFront-Is-Tablet-Viewer",
            "CloudFront-Is-Desktop-Viewer"};
}

std::vector<std::string> default_strip_request_headers() {
    return {"X-Original-URL",   "X-Rewrite-URL",        "X-Original-Host",
            "X-Forwarded-Host", "X-Forwarded-Server",   "X-Forwarded-Prefix",
            "X-Forwarded-Path", "X-Forwarded-Uri",      "X-Original-URI",
            "X-Host",           "X-HTTP-Host-Override", "X-HTTP-Method-Override",
            "X-HTTP-Method",    "X-Method-Override"};
}

// `host_aliases` is a table of its own in TOML; the plain keys declared
// after it are written before it.
const Record<PoisoningGuardConfig>& PoisoningGuardConfig::record() {
    using P = PoisoningGuardConfig;
    static const Record<P> r = Record<P>("PoisoningGuardConfig")
                                   .field("enabled", &P::enabled)
                                   .field("vary_max_headers", &P::vary_max_headers)
                                   .field("vary_blocked_headers", &P::vary_blocked_headers)
                                   .field("header_allowlist", &P::header_allowlist)
                                   .field("normalize_header_values", &P::normalize_header_values)
                                   .field("known_hosts", &P::known_hosts)
                                   .field("host_aliases", &P::host_aliases)
                                   .field("log_attempts", &P::log_attempts)
                                   .field("strip_request_headers", &P::strip_request_headers)
                                   .field("detect_unkeyed_headers", &P::detect_unkeyed_headers);
    return r;
}

}  // namespace corvane::config
