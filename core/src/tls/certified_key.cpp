/*
 * Loads a TLS server's certificate chain and private key from PEM files through an injected
 * opener. It turns the key into an OpenSSL key object, compares that key with the leaf
 * certificate, and builds a store of client CA certificates. load_private_key runs
 * load_certificate_chain first, so a certificate failure is reported before the key file is
 * opened. Failures become CoreError values that wrap a TlsError text naming the file. OpenSSL's
 * error queue is cleared after parsing calls, so leftover entries do not show up in later error
 * texts.
 */
#include "tls/certified_key.hpp"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include "tls/pem.hpp"
#include "util/events.hpp"
#include "util/secret_string.hpp"
#include "util/wipe_guard.hpp"

namespace corvane::tls {
namespace fs = std::filesystem;
namespace {

// The log target of every event emitted here.
constexpr std::string_view kTarget = "corvane_core::server::tls";

CoreError tls_error(TlsErrorKind kind, const fs::path& path, std::string_view message) {
    return CoreError::make(CoreErrorKind::Tls,
                           {TlsError::make(kind, {path_text(path), message}).text});
}
CoreError cert_error(const fs::path& path, std::string_view message) {
    return tls_error(TlsErrorKind::CertificateLoad, path, message);
}
CoreError key_error(const fs::path& path, std::string_view message) {
    return tls_error(TlsErrorKind::PrivateKeyLoad, path, message);
}

// The text of the TLS library's latest error, clearing its queue.
std::string library_error(std::string_view fallback) {
    // Takes the first queued code and clears the rest. A zero code, or one with no reason text,
    // yields the fallback.
    unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0) return std::string(fallback);
    const char* reason = ERR_reason_error_string(code);
    return reason ? reason : std::string(fallback);
}

struct PkeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
using PkeyPtr = std::unique_ptr<EVP_PKEY, PkeyFree>;

bool supported_curve(const EVP_PKEY* key) {
    char name[64] = {0};
    size_t len = 0;
    // A group name that does not fit in the 64-byte buffer makes the call fail, so the key counts
    // as unsupported.
    if (EVP_PKEY_get_utf8_string_param(key, "group", name, sizeof name, &len) != 1) return false;
    std::string_view group(name, len);
    // The curve names are accepted in both the OpenSSL form and the NIST form. Only P-256 and
    // P-384 pass, so a P-521 key is refused.
    return group == "prime256v1" || group == "P-256" || group == "secp384r1" || group == "P-384";
}

// The signing key of a private-key section: RSA first, then ECDSA on the
// two supported curves, then Ed25519 for PKCS#8.
PkeyPtr signing_key(const PemSection& section) {
    // The d2i functions advance p past the bytes they consume.
    const auto* p = reinterpret_cast<const unsigned char*>(section.der.data());
    long len = static_cast<long>(section.der.size());
    PkeyPtr key;
    if (section.label == "RSA PRIVATE KEY") {
        key.reset(d2i_PrivateKey(EVP_PKEY_RSA, nullptr, &p, len));
    } else if (section.label == "EC PRIVATE KEY") {
        key.reset(d2i_PrivateKey(EVP_PKEY_EC, nullptr, &p, len));
    } else {
        // Any label other than the two traditional ones is read as PKCS#8.
        PKCS8_PRIV_KEY_INFO* info = d2i_PKCS8_PRIV_KEY_INFO(nullptr, &p, len);
        if (info) {
            key.reset(EVP_PKCS82PKEY(info));
            PKCS8_PRIV_KEY_INFO_free(info);
        }
    }
    // Failed parse attempts leave entries on the queue; they are dropped whether or not a key came
    // out.
    ERR_clear_error();
    if (!key) return nullptr;
    switch (EVP_PKEY_get_base_id(key.get())) {
        case EVP_PKEY_RSA:
            return key;
        case EVP_PKEY_EC:
            return supported_curve(key.get()) ? std::move(key) : nullptr;
        case EVP_PKEY_ED25519:
            // Ed25519 is accepted only from a "PRIVATE KEY" section.
            return section.label == "PRIVATE KEY" ? std::move(key) : nullptr;
        default:
            return nullptr;
    }
}

bool is_key_label(std::string_view label) {
    // The same three labels that is_private_key_label in pem.cpp accepts.
    return label == "RSA PRIVATE KEY" || label == "PRIVATE KEY" || label == "EC PRIVATE KEY";
}

std::string system_error(int err) { return io_error_text(err); }

}  // namespace

TlsResult<CertificateChain> load_certificate_chain(const fs::path& path, const FileOpener& open) {
    OpenedFile file = open(path);
    if (file.open_error)
        return cert_error(path,
                          "Failed to open certificate file: " + system_error(file.open_error));
    // read_error comes from the opener, for example EISDIR for a directory, and is reported as an
    // I/O parse error.
    if (file.read_error)
        return cert_error(
            path, "Failed to parse PEM certificates: I/O error: " + system_error(file.read_error));
    PemSectionReader reader(*file.stream);
    CertificateChain chain;
    PemSection section;
    while (reader.next(section)) {
        // Non-certificate sections are skipped and file order is kept, so the first entry is the
        // leaf.
        if (section.label == "CERTIFICATE") chain.push_back(std::move(section.der));
    }
    // next returns false both at the end of input and on an error, so the error is checked after
    // the loop.
    if (reader.failed())
        return cert_error(path, "Failed to parse PEM certificates: " + reader.error());
    // Refusing an empty chain is what lets check_key_matches_certificate take chain.front().
    if (chain.empty()) return cert_error(path, "No certificates found in PEM file");
    events::emit(events::Level::Debug, kTarget, "Loaded certificates",
                 {{"path", path_text(path)}, {"count", std::to_string(chain.size())}});
    return chain;
}

TlsResult<CertifiedKey> load_private_key(const fs::path& cert_path, const fs::path& key_path,
                                         const FileOpener& open) {
    TlsResult<CertificateChain> chain = load_certificate_chain(cert_path, open);
    // The certificate error is returned unchanged, and the key file is never opened.
    if (!chain) return std::move(chain).error();
    OpenedFile file = open(key_path);
    if (file.open_error)
        return key_error(key_path,
                         "Failed to open private key file: " + system_error(file.open_error));
    if (file.read_error)
        return key_error(
            key_path, "Failed to parse private key: I/O error: " + system_error(file.read_error));
    PemSectionReader reader(*file.stream);
    PemSection section;
    WipeOnExit wipe_der(section.der);
    bool found = false;
    // Only the first section with a key label is used; reading stops there.
    while (reader.next(section)) {
        if (is_key_label(section.label)) {
            found = true;
            break;
        }
        wipe(section.der);  // before the next section overwrites it
    }
    if (!found) {
        // Without a reader error, the message says "no items found", even for a file that holds
        // only certificates.
        return key_error(key_path, "Failed to parse private key: " +
                                       (reader.failed() ? reader.error() : "no items found"));
    }
    events::emit(events::Level::Debug, kTarget, "Loaded private key",
                 {{"path", path_text(key_path)}});
    PkeyPtr key = signing_key(section);
    if (!key) {
        // One fixed text covers every way signing_key can fail: a parse error, an unsupported
        // curve, or a wrong key type.
        return key_error(
            key_path,
            "Unsupported private key type: unexpected error: failed to parse private key as RSA, "
            "ECDSA, or EdDSA");
    }
    CertifiedKey certified;
    certified.chain = std::move(*chain);
    // The shared_ptr takes ownership from release() and frees the EVP_PKEY when its last copy goes
    // away.
    certified.signing_key = std::shared_ptr<void>(
        key.release(), [](void* k) { EVP_PKEY_free(static_cast<EVP_PKEY*>(k)); });
    return certified;
}

KeyMatchOutcome check_key_matches_certificate(const CertifiedKey& key) {
    auto* pkey = static_cast<EVP_PKEY*>(key.signing_key.get());
    unsigned char* spki = nullptr;
    // i2d_PUBKEY allocates the DER buffer itself when given a null output pointer. A null key or a
    // failed encoding gives Undetermined.
    int spki_len = pkey ? i2d_PUBKEY(pkey, &spki) : -1;
    if (spki_len <= 0) {
        ERR_clear_error();
        return {KeyMatch::Undetermined, {}};
    }
    std::string key_spki(reinterpret_cast<char*>(spki), static_cast<size_t>(spki_len));
    OPENSSL_free(spki);

    // Requires a non-empty chain, as load_private_key guarantees.
    const std::string& leaf = key.chain.front();
    const auto* p = reinterpret_cast<const unsigned char*>(leaf.data());
    X509* cert = d2i_X509(nullptr, &p, static_cast<long>(leaf.size()));
    // A certificate followed by trailing bytes counts as badly encoded, like one that does not
    // parse at all.
    if (!cert || p != reinterpret_cast<const unsigned char*>(leaf.data()) + leaf.size()) {
        if (cert) X509_free(cert);
        return {KeyMatch::Failure, "invalid peer certificate: " + library_error("BadEncoding")};
    }
    unsigned char* cert_spki = nullptr;
    int cert_len = i2d_X509_PUBKEY(X509_get_X509_PUBKEY(cert), &cert_spki);
    X509_free(cert);
    if (cert_len <= 0)
        return {KeyMatch::Failure, "invalid peer certificate: " + library_error("BadEncoding")};
    // Compares the DER SubjectPublicKeyInfo byte for byte, so any difference in encoding reads as
    // Mismatch.
    bool same = key_spki ==
                std::string_view(reinterpret_cast<char*>(cert_spki), static_cast<size_t>(cert_len));
    OPENSSL_free(cert_spki);
    return {same ? KeyMatch::Match : KeyMatch::Mismatch, {}};
}

size_t build_client_ca_store(ClientCaStore& store, CertificateChain certificates) {
    // The store is created on the first call; later calls add to the same store, and added and
    // skipped keep growing.
    if (!store.store)
        store.store = std::shared_ptr<void>(
            X509_STORE_new(), [](void* s) { X509_STORE_free(static_cast<X509_STORE*>(s)); });
    size_t added = 0;
    for (const std::string& der : certificates) {
        const auto* p = reinterpret_cast<const unsigned char*>(der.data());
        X509* cert = d2i_X509(nullptr, &p, static_cast<long>(der.size()));
        bool ok =
            cert && X509_STORE_add_cert(static_cast<X509_STORE*>(store.store.get()), cert) == 1;
        // X509_STORE_add_cert keeps its own reference, so the local certificate is freed in every
        // case.
        if (cert) X509_free(cert);
        ERR_clear_error();
        if (ok) {
            ++added;
        } else {
            ++store.skipped;
            events::emit(events::Level::Debug, kTarget, "invalid client CA certificate skipped");
        }
    }
    // store.added totals every call, while the return value counts this call only.
    store.added += added;
    return added;
}

}  // namespace corvane::tls
