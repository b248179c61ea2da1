/*
 * Builds the `[metrics]` record, with the access token an optional marked `.defaulted()` and two
 * counts given distinct codecs, and parses the fixed default address.
 */
#include "config/types/metrics.hpp"

#include "config/engine/record.hpp"

namespace corvane::config {

// Parses fixed text and dereferences the result. The member initializer calls it, so each
// default-constructed MetricsConfig parses it again.
SocketAddress MetricsConfig::default_address() { return *SocketAddress::parse("127.0.0.1:9090"); }

const Record<MetricsConfig>& MetricsConfig::record() {
    using R = MetricsConfig;
    static const Record<R> r = Record<R>("MetricsConfig")
                                   .field("enabled", &R::enabled)
                                   .field("address", &R::address)
                                   .field("path", &R::path)
                                   .field("stats_path", &R::stats_path)
                                   .field("auth_token", &R::auth_token)
                                   .defaulted()
                                   .field("max_connections", &R::max_connections, codecs::usize)
                                   .field("connection_timeout_secs", &R::connection_timeout_secs);
    return r;
}

}  // namespace corvane::config
