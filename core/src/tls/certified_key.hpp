#pragma once
// Loading a TLS server's PEM files the way the server would: the certificate
// chain, the private key turned into a signing key, the check that the key
// belongs to the certificate, and the store of trusted client CAs. Failures
// are the TLS case of `CoreError` with fixed texts.
//
//   auto key = load_private_key(cert, key_file, open_real_file);
//   if (!key) return key.error().display();   // "TLS error: Failed to load ..."
//   if (check_key_matches_certificate(*key).outcome == KeyMatch::Mismatch) ...
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tls/file_opener.hpp"
#include "util/core_error.hpp"
#include "util/error.hpp"

namespace corvane::tls {

// DER certificates in file order; the first is the leaf. Never empty.
using CertificateChain = std::vector<std::string>;

// A chain with the signing key made from its private key.
struct CertifiedKey {
    CertificateChain chain;
    std::shared_ptr<void> signing_key;  // the TLS library's key object
};

template <class T>
using TlsResult = Result<T, CoreError>;

TlsResult<CertificateChain> load_certificate_chain(const std::filesystem::path& path,
                                                   const FileOpener& open);

// The chain of `cert_path` (its failure first), then the first private-key
// section of `key_path` as a signing key: RSA, ECDSA on P-256 or P-384, or
// Ed25519 (PKCS#8 only).
TlsResult<CertifiedKey> load_private_key(const std::filesystem::path& cert_path,
                                         const std::filesystem::path& key_path,
                                         const FileOpener& open);

enum class KeyMatch { Match, Mismatch, Undetermined, Failure };
struct KeyMatchOutcome {
    KeyMatch outcome;
    std::string error;  // the TLS library's text for `Failure`
};

// Compares the key's public key with the leaf certificate's, byte for byte.
KeyMatchOutcome check_key_matches_certificate(const CertifiedKey& key);

// Trust anchors made from CA certificates; skipped ones are counted.
struct ClientCaStore {
    std::shared_ptr<void> store;  // the TLS library's certificate store
    size_t added = 0;
    size_t skipped = 0;
};

// Adds each certificate that can serve as a trust anchor; returns the count added.
size_t build_client_ca_store(ClientCaStore& store, CertificateChain certificates);

// Name of the TLS library this program serves and checks TLS with.
inline constexpr const char* kTlsLibraryName = "OpenSSL";

}  // namespace corvane::tls
