#include "config/validate/server_limits.hpp"

#include <algorithm>

#include "config/types/config.hpp"

namespace corvane::config {
namespace {

constexpr uint64_t kHeaderSizeFloor = 8192;

ConfigError zero_connection_limit(std::string_view key) {
    return config_validation(
        "[server.limits]." + std::string(key) +
        "=0 rejects every connection; zero does not mean unlimited. Set a positive limit. To "
        "avoid a stricter per-IP cap, set max_connections_per_ip at least as high as "
        "max_connections.");
}

}  // namespace

StepResult check_server_limits(const Config& config, const CheckContext&) {
    const LimitConfig& limits = config.server.limits;
    if (limits.max_connections == 0) return zero_connection_limit("max_connections");
    const auto& listeners = config.server.listeners;
    const bool any_tcp = std::any_of(listeners.begin(), listeners.end(),
                                     [](const ListenerConfig& l) { return !l.socket; });
    if (limits.max_connections_per_ip == 0 && any_tcp)
        return zero_connection_limit("max_connections_per_ip");
    if (limits.max_pending_handshakes == uint64_t(0)) {
        return config_validation(
            "[server.limits].max_pending_handshakes=0 closes every PROXY-protocol handshake before "
            "its header "
            "arrives; zero does not mean unlimited. Set a positive budget or remove the key "
            "(default: half of "
            "max_connections).");
    }
    if (limits.max_header_size.bytes < kHeaderSizeFloor) {
        return config_validation(
            "[server.limits].max_header_size = " + std::to_string(limits.max_header_size.bytes) +
            " bytes is below the 8192-byte floor the HTTP/1 parser requires. With a smaller "
            "value the process starts, passes every check, and aborts on the first connection. "
            "Use at least \"8KiB\" — note \"8KB\" is 8000 bytes and still too small (default "
            "32KiB).");
    }
    return std::nullopt;
}

}  // namespace corvane::config
