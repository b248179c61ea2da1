#include "config/types/rate_limit.hpp"

#include "config/engine/enum_codec.hpp"
#include "config/engine/record.hpp"

namespace corvane::config {

const EnumSpec<RateLimitKeyType>& enum_spec(RateLimitKeyType) {
    static const EnumSpec<RateLimitKeyType> spec{{
        {RateLimitKeyType::Ip, "ip"},
        {RateLimitKeyType::Path, "path"},
        {RateLimitKeyType::IpPath, "ip_path"},
        {RateLimitKeyType::Global, "global"},
    }};
    return spec;
}

// The array form needs all six conditions (optional, not defaulted).
const Record<RateLimitMatcher>& RateLimitMatcher::record() {
    using M = RateLimitMatcher;
    static const Record<M> r = Record<M>("RateLimitMatcher")
                                   .field("path_prefix", &M::path_prefix)
                                   .field("path_regex", &M::path_regex)
                                   .field("method", &M::method)
                                   .field("methods", &M::methods)
                                   .field("header", &M::header)
                                   .field("header_value", &M::header_value);
    return r;
}

// In the array form `name` may be left off like `burst` and `key_type`; the
// first of `match`, `limit`, `window` that is missing is reported.
const Record<RateLimitRule>& RateLimitRule::record() {
    static const Record<RateLimitRule> r = Record<RateLimitRule>("RateLimitRule")
                                               .field("name", &RateLimitRule::name)
                                               .defaulted()
                                               .field("match", &RateLimitRule::match)
                                               .required()
                                               .field("limit", &RateLimitRule::limit)
                                               .required()
                                               .field("window", &RateLimitRule::window)
                                               .required()
                                               .field("burst", &RateLimitRule::burst)
                                               .defaulted()
                                               .field("key_type", &RateLimitRule::key_type)
                                               .defaulted();
    return r;
}

const Record<RateLimitConfig>& RateLimitConfig::record() {
    using C = RateLimitConfig;
    static const Record<C> r = Record<C>("RateLimitConfig")
                                   .field("enabled", &C::enabled)
                                   .field("default_limit", &C::default_limit)
                                   .field("default_window", &C::default_window)
                                   .field("default_burst", &C::default_burst)
                                   .field("key_type", &C::key_type)
                                   .field("include_ip", &C::include_ip)
                                   .field("include_path", &C::include_path)
                                   .field("exclude_paths", &C::exclude_paths)
                                   .field("exclude_ips", &C::exclude_ips)
                                   .field("add_headers", &C::add_headers)
                                   .field("rules", &C::rules)
                                   .field("cleanup_interval", &C::cleanup_interval)
                                   .field("dry_run", &C::dry_run);
    return r;
}

}  // namespace corvane::config
