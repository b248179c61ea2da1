#pragma once
// The `[security]` table with its `[security.headers]` sub-table, and the
// named network lists of `[[acls]]`. Nothing here is applied to traffic: the
// checks read the trusted proxies and the public-ingress declaration against
// the listeners, resolve the ACL names that rules use, and accept inert
// controls only with `i_understand_inert_controls`.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/engine/net_types.hpp"
#include "config/engine/record_fwd.hpp"

namespace corvane::config {

template <class E>
struct EnumSpec;

// How public traffic reaches the listeners: only through an edge service
// that authenticates and rate-limits (`Edge`), or not at all (`None`).
enum class PublicIngress : uint8_t { Edge, None };
const EnumSpec<PublicIngress>& enum_spec(PublicIngress);

// The values of the response security headers. Each header value is
// optional: the first four default to a value (only a JSON null unsets one),
// the last three to unset.
struct SecurityHeadersConfig {
    bool enabled = true;
    std::optional<std::string> content_type_options = "nosniff";
    std::optional<std::string> frame_options = "SAMEORIGIN";
    std::optional<std::string> xss_protection = "1; mode=block";
    std::optional<std::string> referrer_policy = default_referrer_policy();
    std::optional<std::string> strict_transport_security;
    std::optional<std::string> content_security_policy;
    std::optional<std::string> permissions_policy;

    static std::string default_referrer_policy() { return "strict-origin-when-cross-origin"; }
    static const Record<SecurityHeadersConfig>& record();
};

struct SecurityConfig {
    std::vector<IpNetwork> trusted_proxies;
    SecurityHeadersConfig headers;
    bool i_understand_inert_controls = false;
    std::optional<PublicIngress> public_ingress;  // unset: not declared (not `None`)

    static const Record<SecurityConfig>& record();
};

// One `[[acls]]` entry: a named list of networks that rule conditions name.
struct AclConfig {
    std::string name;
    std::vector<IpNetwork> ranges;

    static const Record<AclConfig>& record();
};

}  // namespace corvane::config
