#include "config/types/config.hpp"
#include "config/validate/collectors.hpp"
#include "config/validate/tls_ciphers.hpp"

namespace corvane::config {

FindingTexts collect_tls_warnings(const Config& config) {
    FindingTexts out;
    if (config.tls) {
        const TlsConfig& tls = *config.tls;
        if (const auto* list = std::get_if<std::string>(&tls.ciphers)) {
            CipherListVerdict verdict = validate_tls_ciphers(*list);
            if (const auto* refusal = std::get_if<CipherListRefusal>(&verdict)) {
                out.push_back(cipher_list_message(*list, refusal->text));
            } else {
                for (const std::string& w : std::get<std::vector<std::string>>(verdict))
                    out.push_back(cipher_list_message(*list, w));
            }
        }
        if (!tls.session_tickets) {
            out.push_back(
                "[tls].session_tickets = false does not do what the name says. This build never "
                "issues stateless "
                "(RFC 5077) session tickets, with either value: no ticket encrypter is configured. "
                "The setting only "
                "stops the TLS 1.3 resumption handles that are backed by [tls.session_cache]; TLS "
                "1.2 session-ID "
                "resumption continues while [tls.session_cache].enabled = true. To turn resumption "
                "off, set "
                "[tls.session_cache].enabled = false.");
        }
        if (tls.client_auth && !tls.client_auth->required) {
            out.push_back(
                "[tls.client_auth].required = false enforces nothing: a client certificate is "
                "requested, and one "
                "that is presented must validate against ca_cert_path (and the CRL / SAN / EKU "
                "settings), but a "
                "client that presents none is accepted and served exactly the same, and no request "
                "handling reads "
                "the certificate. Set required = true to turn clients without a valid certificate "
                "away.");
        }
    }
    const auto& listeners = config.server.listeners;
    for (size_t i = 0; i < listeners.size(); ++i) {
        if (!listeners[i].http3.enable_0rtt) continue;
        out.push_back("[server.listeners][" + std::to_string(i) +
                      "].http3.enable_0rtt = true has no effect: this build never accepts 0-RTT "
                      "early data (the TLS "
                      "configuration leaves the early-data limit at zero), so no request is served "
                      "before the "
                      "handshake completes. The start-up line saying 0-RTT is enabled is wrong. "
                      "Remove the setting.");
    }
    return out;
}

}  // namespace corvane::config
