// Operator findings: health endpoints that may not exist, listeners whose
// PROXY protocol or per-address limit does not see the visitor, request rules
// that compare a proxy's address, and listeners that the public may reach
// without an edge in front.
#include <string>

#include "config/types/config.hpp"
#include "config/validate/addresses.hpp"
#include "config/validate/collectors.hpp"
#include "config/validate/public_address.hpp"

namespace corvane::config {
namespace {

std::string joined(const std::vector<std::string>& items) {
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + items[i];
    return out;
}

void health_path_findings(const Config& config, FindingTexts& out) {
    for (const BackendConfig& b : config.backends) {
        if (!b.health.enabled || b.health.path != "/health") continue;
        out.push_back(
            "Backend " + b.name +
            ": [backends.health].path uses /health. Confirm this endpoint returns HTTP 200; a 404 "
            "marks the "
            "backend unhealthy after the configured threshold. Magento does not supply this "
            "endpoint by "
            "default. While every backend of a director is unhealthy the proxy fails open and "
            "keeps sending "
            "requests to them; set [backends.health_probe] fail_open = false to answer 502 "
            "instead. Set "
            "[backends.health].path to a real health endpoint or explicitly set enabled=false.");
    }
}

void listener_findings(const Config& config, FindingTexts& out) {
    const auto& listeners = config.server.listeners;
    const uint64_t per_ip = config.server.limits.max_connections_per_ip;
    for (size_t i = 0; i < listeners.size(); ++i) {
        const ListenerConfig& l = listeners[i];
        if (l.socket) continue;
        const std::string index = "[server.listeners][" + std::to_string(i) + "]";
        if (l.proxy_protocol == ProxyProtocolMode::Optional &&
            l.proxy_protocol_trusted_proxies.empty()) {
            out.push_back(index +
                          ".proxy_protocol=optional has an empty proxy_protocol_trusted_proxies "
                          "list. No peer's PROXY "
                          "header is parsed; ordinary HTTP uses the socket peer. Set "
                          "proxy_protocol_trusted_proxies to "
                          "the actual load balancer CIDRs, or set proxy_protocol=off. HTTP "
                          "[security].trusted_proxies "
                          "does not grant PROXY protocol trust.");
        }
        if (l.proxy_protocol == ProxyProtocolMode::Off && per_ip <= 100 &&
            (!config.security.trusted_proxies.empty() || !is_loopback(l.address.ip))) {
            out.push_back(index +
                          ": [server.limits].max_connections_per_ip=" + std::to_string(per_ip) +
                          " is enforced against the socket peer. Behind a load balancer or CDN, "
                          "visitors share that "
                          "peer's limit even when HTTP trusted_proxies is configured. Size the "
                          "limit for balancer "
                          "connections or enable PROXY protocol with explicit "
                          "proxy_protocol_trusted_proxies when the "
                          "balancer sends it; retain the global max_connections bound.");
        }
    }
}

void client_ip_rule_findings(const Config& config, FindingTexts& out) {
    if (config.security.trusted_proxies.empty()) return;
    for (const RequestRule& rule : config.rules.request) {
        const bool ip = rule.match.client_ip.has_value();
        const bool not_ip = rule.match.not_client_ip.has_value();
        if (!ip && !not_ip) continue;
        const std::string conditions = ip && not_ip ? "client_ip and not_client_ip"
                                       : ip         ? "client_ip"
                                                    : "not_client_ip";
        out.push_back("Request rule " + rule.name + " matches on " + conditions +
                      ", and [security].trusted_proxies is set. A rule's client address is the "
                      "address of the "
                      "connection (the TCP peer), not the visitor's address from X-Forwarded-For: "
                      "for a request that "
                      "arrives through a trusted proxy the rule is compared with the proxy's "
                      "address. If the rule is "
                      "meant for visitors' addresses it does not see them: enforce it at the "
                      "proxy. If it is meant for "
                      "the connection's address (the proxy itself, or clients that connect "
                      "directly), it works as "
                      "written.");
    }
}

// TCP listener addresses that satisfy `keep`, in listener order.
template <class Keep>
std::vector<std::string> tcp_addresses(const Config& config, Keep keep) {
    std::vector<std::string> out;
    for (const ListenerConfig& l : config.server.listeners)
        if (!l.socket && keep(l.address.ip)) out.push_back(l.address.text());
    return out;
}

void public_ingress_finding(const Config& config, FindingTexts& out) {
    const std::optional<PublicIngress>& ingress = config.security.public_ingress;
    if (!ingress) {
        std::vector<std::string> open =
            tcp_addresses(config, [](const IpAddress& ip) { return !is_loopback(ip); });
        if (open.empty()) return;
        out.push_back("[security].public_ingress is not set, and other hosts can connect to " +
                      joined(open) +
                      ". Corvane does not authenticate, rate-limit or WAF-inspect requests on the "
                      "proxy path, so "
                      "public traffic must arrive through an edge that does: a CDN or WAF service, "
                      "or a gateway "
                      "(docs/SECURITY.md, \"Internal-Only Cache Layer Contract\"). Set "
                      "public_ingress = \"edge\" when "
                      "such an edge stands in front, or \"none\" when the public cannot reach "
                      "these listeners. If the "
                      "public reaches one directly, put the edge in front of it first.");
    } else if (*ingress == PublicIngress::None) {
        std::vector<std::string> exposed = tcp_addresses(config, is_public_address);
        if (exposed.empty()) return;
        const std::string which = exposed.size() == 1 ? "the listener " + exposed[0] + " is"
                                                      : "the listeners " + joined(exposed) + " are";
        out.push_back(
            "[security].public_ingress = \"none\" says the public cannot reach any listener, but " +
            which +
            " on a public address. If the public can reach it, it needs an edge that authenticates "
            "where "
            "the application needs it, rate-limits per client and applies the WAF "
            "(docs/SECURITY.md, "
            "\"Internal-Only Cache Layer Contract\"); then set public_ingress = \"edge\".");
    }
}

}  // namespace

FindingTexts collect_operator_warnings(const Config& config) {
    FindingTexts out;
    health_path_findings(config, out);
    listener_findings(config, out);
    client_ip_rule_findings(config, out);
    public_ingress_finding(config, out);
    return out;
}

}  // namespace corvane::config
