#include "config/validate/admin_tls.hpp"

#include "config/types/admin.hpp"
#include "tls/certified_key.hpp"

namespace corvane::config {
namespace {

std::string tls_text(TlsErrorKind kind, const std::filesystem::path& path,
                     std::string_view message) {
    return CoreError::make(CoreErrorKind::Tls,
                           {TlsError::make(kind, {path_text(path), message}).text})
        .text;
}

}  // namespace

std::optional<std::string> check_admin_tls_files(const AdminTlsConfig& tls,
                                                 const CheckContext& ctx) {
    const std::filesystem::path& cert = *tls.cert_path;
    const std::filesystem::path& key = *tls.key_path;
    // The admin listener's server configuration differs from `[tls]`'s
    // defaults only in these paths, which any text can express, so building
    // it cannot fail.
    tls::TlsResult<tls::CertifiedKey> certified = tls::load_private_key(cert, key, ctx.open_file);
    if (!certified) return "[admin.tls]: " + certified.error().display();
    tls::KeyMatchOutcome match = tls::check_key_matches_certificate(*certified);
    if (match.outcome == tls::KeyMatch::Mismatch) {
        return "[admin.tls]: " +
               tls_text(TlsErrorKind::PrivateKeyLoad, key,
                        "the private key does not belong to the certificate in " + path_text(cert));
    }
    if (match.outcome == tls::KeyMatch::Failure) {
        return "[admin.tls]: " + tls_text(TlsErrorKind::CertificateLoad, cert,
                                          "the certificate cannot be used: " + match.error);
    }
    if (tls.client_ca_path) {
        tls::TlsResult<tls::CertificateChain> cas =
            tls::load_certificate_chain(*tls.client_ca_path, ctx.open_file);
        if (!cas) return "[admin.tls].client_ca_path: " + cas.error().display();
        tls::ClientCaStore store;
        if (tls::build_client_ca_store(store, std::move(*cas)) == 0)
            return "[admin.tls].client_ca_path: no usable CA certificate in " +
                   path_text(*tls.client_ca_path);
    }
    return std::nullopt;
}

}  // namespace corvane::config
