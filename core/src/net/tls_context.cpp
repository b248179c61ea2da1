#include "net/tls_context.hpp"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include "tls/pem.hpp"

namespace corvane::net {
namespace {

struct X509Free {
    void operator()(X509* x) const { X509_free(x); }
};
struct PkeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
using X509Ptr = std::unique_ptr<X509, X509Free>;
using PkeyPtr = std::unique_ptr<EVP_PKEY, PkeyFree>;

X509Ptr parse_certificate(const std::string& der) {
    const auto* p = reinterpret_cast<const unsigned char*>(der.data());
    X509Ptr cert(d2i_X509(nullptr, &p, static_cast<long>(der.size())));
    if (cert && p != reinterpret_cast<const unsigned char*>(der.data()) + der.size()) cert.reset();
    return cert;
}

PkeyPtr parse_private_key(const tls::PemBlock& block) {
    const auto* p = reinterpret_cast<const unsigned char*>(block.der.data());
    long n = static_cast<long>(block.der.size());
    if (block.label == "RSA PRIVATE KEY")
        return PkeyPtr(d2i_PrivateKey(EVP_PKEY_RSA, nullptr, &p, n));
    if (block.label == "EC PRIVATE KEY")
        return PkeyPtr(d2i_PrivateKey(EVP_PKEY_EC, nullptr, &p, n));
    return PkeyPtr(d2i_AutoPrivateKey(nullptr, &p, n));
}

Result<void> add_trusted_roots(SSL_CTX* ctx, const std::vector<std::string>& roots) {
    // A fresh store: the system roots are not part of it.
    X509_STORE* store = X509_STORE_new();
    if (!store) return fail("cannot create a certificate store");
    SSL_CTX_set_cert_store(ctx, store);
    for (const auto& pem : roots) {
        auto blocks = tls::read_pem_blocks(pem);
        if (!blocks)
            return fail(std::move(blocks).error().context("invalid trusted root certificate"));
        size_t added = 0;
        for (const auto& b : *blocks) {
            if (b.label != "CERTIFICATE") continue;
            X509Ptr cert = parse_certificate(b.der);
            if (!cert)
                return fail(
                    Error("invalid trusted root certificate").caused_by(openssl_error_text()));
            if (X509_STORE_add_cert(store, cert.get()) != 1) {
                // The same root given twice is harmless.
                if (ERR_GET_REASON(ERR_peek_last_error()) != X509_R_CERT_ALREADY_IN_HASH_TABLE)
                    return fail(Error("cannot add a trusted root certificate")
                                    .caused_by(openssl_error_text()));
                ERR_clear_error();
            }
            ++added;
        }
        if (added == 0)
            return fail("invalid trusted root certificate: no certificate in the PEM data");
    }
    return {};
}

Result<void> use_identity(SSL_CTX* ctx, const std::string& pem) {
    auto id = tls::read_pem_identity(pem);
    if (!id) return fail(std::move(id).error().context("invalid client identity"));
    for (size_t i = 0; i < id->chain.size(); ++i) {
        X509Ptr cert = parse_certificate(id->chain[i].der);
        if (!cert) return fail(Error("invalid client certificate").caused_by(openssl_error_text()));
        if (i == 0) {
            if (SSL_CTX_use_certificate(ctx, cert.get()) != 1)
                return fail(
                    Error("cannot use the client certificate").caused_by(openssl_error_text()));
        } else {
            if (SSL_CTX_add1_chain_cert(ctx, cert.get()) != 1)
                return fail(Error("cannot use the client certificate chain")
                                .caused_by(openssl_error_text()));
        }
    }
    PkeyPtr key = parse_private_key(id->key);
    if (!key) return fail(Error("invalid client private key").caused_by(openssl_error_text()));
    if (SSL_CTX_use_PrivateKey(ctx, key.get()) != 1 || SSL_CTX_check_private_key(ctx) != 1)
        return fail(Error("the client private key does not match its certificate")
                        .caused_by(openssl_error_text()));
    return {};
}

// A context with what every connection uses: TLS 1.2 at least, the
// verification mode and the ALPN offer.
Result<void> make_base_context(TlsContext& ctx) {
    ERR_clear_error();
    ctx.ssl.emplace(boost::asio::ssl::context::tls_client);
    SSL_CTX* native = ctx.ssl->native_handle();
    SSL_CTX_set_min_proto_version(native, TLS1_2_VERSION);
    ctx.ssl->set_verify_mode(ctx.verify ? SSL_VERIFY_PEER : SSL_VERIFY_NONE);
    if (SSL_CTX_set_alpn_protos(native, reinterpret_cast<const unsigned char*>(kAlpnOffer.data()),
                                static_cast<unsigned>(kAlpnOffer.size())) != 0)
        return fail("cannot set the ALPN protocols");
    return {};
}

}  // namespace

std::string openssl_error_text() {
    unsigned long code = ERR_get_error();
    unsigned long next;
    while ((next = ERR_get_error()) != 0) code = next;  // the last error is the most specific
    if (code == 0) return "unknown TLS library error";
    char buf[256];
    ERR_error_string_n(code, buf, sizeof buf);
    const char* reason = ERR_reason_error_string(code);
    return reason ? std::string(reason) : std::string(buf);
}

Result<void> TlsContext::ready() {
    if (!ssl)
        if (auto r = make_base_context(*this); !r) {
            ssl.reset();
            return r;
        }
    if (!system_roots_pending) return {};
    boost::system::error_code ec;
    ssl->set_default_verify_paths(ec);
    if (ec) return fail(Error("cannot load the system root certificates").caused_by(ec.message()));
    system_roots_pending = false;
    return {};
}

Result<std::shared_ptr<TlsContext>> make_tls_context(const TlsSettings& settings) {
    auto ctx = std::make_shared<TlsContext>();
    ctx->verify = !settings.insecure;
    ctx->system_roots_pending = settings.trusted_roots_pem.empty();
    // Only the system roots and no identity: nothing to check now.
    if (ctx->system_roots_pending && !settings.identity_pem) return ctx;
    if (auto r = make_base_context(*ctx); !r) return fail(std::move(r).error());
    SSL_CTX* native = ctx->ssl->native_handle();
    if (!ctx->system_roots_pending)
        if (auto r = add_trusted_roots(native, settings.trusted_roots_pem); !r)
            return fail(std::move(r).error());
    if (settings.identity_pem)
        if (auto r = use_identity(native, *settings.identity_pem); !r)
            return fail(std::move(r).error());
    return ctx;
}

}  // namespace corvane::net
