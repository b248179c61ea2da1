#include "config/validate/listeners.hpp"

#include <unordered_set>

#include "config/types/config.hpp"

namespace corvane::config {

StepResult check_listeners(const Config& config, const CheckContext&) {
    const auto& listeners = config.server.listeners;
    if (listeners.empty()) return config_validation("At least one listener is required");
    std::unordered_set<std::string> seen;
    for (const ListenerConfig& l : listeners) {
        // The text form is canonical (one form per IP address and port), so
        // equal texts mean equal socket addresses.
        const std::string address = l.address.text();
        if (!seen.insert(address).second)
            return config_validation("Duplicate listener address: " + address);
        if (!l.socket && l.proxy_protocol == ProxyProtocolMode::Required &&
            l.proxy_protocol_trusted_proxies.empty()) {
            return config_validation(
                "Listener " + address +
                ": proxy_protocol=required with an empty proxy_protocol_trusted_proxies list "
                "rejects every TCP "
                "connection. Configure the actual load balancer CIDRs, or set proxy_protocol=off "
                "for ordinary "
                "HTTP. HTTP [security].trusted_proxies is a separate trust list.");
        }
        if (l.tls && !config.tls)
            return config_validation("Listener " + address +
                                     " has TLS enabled but no TLS configuration provided");
        if (l.tls && l.http2.enable_h2c) {
            log_validation_warning(
                "Listener " + address +
                ": enable_h2c is ignored when TLS is active (H2C is cleartext only, ALPN "
                "negotiates HTTP/2 for TLS)");
        }
    }
    return std::nullopt;
}

}  // namespace corvane::config
