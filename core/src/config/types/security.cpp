/*
 * Registers how the `[security]` table, its headers sub-table and each `[[acls]]` entry are read
 * and written. Each record() builds a static description on its first call, naming every key and
 * the member it fills, and the nested `headers` field hands its sub-table to the headers record.
 * The order of the field calls matches the order the tests show in three places: the unknown-field
 * messages, the shown output and the positional array form. Moving a call changes all three.
 */
#include "config/types/security.hpp"

#include "config/engine/enum_codec.hpp"
#include "config/engine/record.hpp"

namespace corvane::config {

// Spellings match exactly as written, so the tests refuse `Edge`.
const EnumSpec<PublicIngress>& enum_spec(PublicIngress) {
    static const EnumSpec<PublicIngress> spec{{
        {PublicIngress::Edge, "edge"},
        {PublicIngress::None, "none"},
    }};
    return spec;
}

const Record<SecurityHeadersConfig>& SecurityHeadersConfig::record() {
    using H = SecurityHeadersConfig;
    static const Record<H> r =
        Record<H>("SecurityHeadersConfig")
            .field("enabled", &H::enabled)
            .field("content_type_options", &H::content_type_options)
            .defaulted()
            .field("frame_options", &H::frame_options)
            .defaulted()
            .field("xss_protection", &H::xss_protection)
            .defaulted()
            .field("referrer_policy", &H::referrer_policy)
            .defaulted()
            .field("strict_transport_security", &H::strict_transport_security)
            .defaulted()
            .field("content_security_policy", &H::content_security_policy)
            .defaulted()
            .field("permissions_policy", &H::permissions_policy)
            .defaulted();
    return r;
}

// The `headers` key fills its member through SecurityHeadersConfig::record(). Only public_ingress,
// the one optional member, is followed by defaulted().
const Record<SecurityConfig>& SecurityConfig::record() {
    static const Record<SecurityConfig> r =
        Record<SecurityConfig>("SecurityConfig")
            .field("trusted_proxies", &SecurityConfig::trusted_proxies)
            .field("headers", &SecurityConfig::headers)
            .field("i_understand_inert_controls", &SecurityConfig::i_understand_inert_controls)
            .field("public_ingress", &SecurityConfig::public_ingress)
            .defaulted();
    return r;
}

// `required()` follows both `name` and `ranges`, and the tests refuse an entry that is missing
// either one. An empty `ranges` list still reads.
const Record<AclConfig>& AclConfig::record() {
    static const Record<AclConfig> r = Record<AclConfig>("AclConfig")
                                           .field("name", &AclConfig::name)
                                           .required()
                                           .field("ranges", &AclConfig::ranges)
                                           .required();
    return r;
}

}  // namespace corvane::config
