#include "config/validate/tls_basics.hpp"

#include "config/types/config.hpp"
#include "config/validate/tls_ciphers.hpp"

namespace corvane::config {

StepResult check_tls_basics(const Config& config, const CheckContext& ctx) {
    if (!config.tls) return std::nullopt;
    const TlsConfig& tls = *config.tls;
    if (tls.cert_path.empty()) return config_validation("TLS cert_path cannot be empty");
    if (tls.key_path.empty()) return config_validation("TLS key_path cannot be empty");
    if (!ctx.path_exists(tls.cert_path)) {
        log_validation_warning("TLS cert_path does not exist — server will fail to start TLS",
                               {{"path", path_text(tls.cert_path)}});
    }
    if (!ctx.path_exists(tls.key_path)) {
        log_validation_warning("TLS key_path does not exist — server will fail to start TLS",
                               {{"path", path_text(tls.key_path)}});
    }
    if (const auto* list = std::get_if<std::string>(&tls.ciphers)) {
        CipherListVerdict verdict = validate_tls_ciphers(*list);
        if (const auto* refusal = std::get_if<CipherListRefusal>(&verdict))
            return config_validation(cipher_list_message(*list, refusal->text));
    }
    for (const TlsCertificate& cert : tls.certificates) {
        if (cert.host.empty()) return config_validation("SNI certificate host cannot be empty");
    }
    return std::nullopt;
}

}  // namespace corvane::config
