#include "config/types/tls.hpp"

#include "config/engine/enum_codec.hpp"
#include "config/engine/record.hpp"
#include "config/engine/union_codecs.hpp"

namespace corvane::config {

const EnumSpec<TlsVersion>& enum_spec(TlsVersion) {
    static const EnumSpec<TlsVersion> spec{{
        {TlsVersion::Tls12, "1.2", {}},
        {TlsVersion::Tls13, "1.3", {}},
    }};
    return spec;
}

const EnumSpec<CipherPreset>& enum_spec(CipherPreset) {
    static const EnumSpec<CipherPreset> spec{{
        {CipherPreset::Modern, "modern", {}},
        {CipherPreset::Intermediate, "intermediate", {}},
        {CipherPreset::Old, "old", {"legacy"}},
    }};
    return spec;
}

namespace {

// The profile shape of `ciphers`: a profile name, or in the JSON formats also
// the one-member object {"name": null}. A TOML one-key table is no profile.
struct CipherPresetShape {
    bool read(const Value& v, CipherPreset& out, ReadCtx& ctx) const {
        if (!v.is_string() && !(ctx.json() && v.is_table()))
            return ctx.invalid_type(v, "a cipher profile");
        return EnumCodec<CipherPreset>{}.read(v, out, ctx);
    }
    Value write(const CipherPreset& in, WriteCtx& ctx) const {
        return EnumCodec<CipherPreset>{}.write(in, ctx);
    }
};

const UntaggedCodec<CipherConfig, CipherPresetShape, StringCodec> kCipherConfig{"CipherConfig", {}};

}  // namespace

const Record<SessionCacheConfig>& SessionCacheConfig::record() {
    static const Record<SessionCacheConfig> r =
        Record<SessionCacheConfig>("SessionCacheConfig")
            .field("enabled", &SessionCacheConfig::enabled)
            .field("max_sessions", &SessionCacheConfig::max_sessions, codecs::usize)
            .field("timeout", &SessionCacheConfig::timeout);
    return r;
}

const Record<OcspStaplingConfig>& OcspStaplingConfig::record() {
    static const Record<OcspStaplingConfig> r =
        Record<OcspStaplingConfig>("OcspStaplingConfig")
            .field("enabled", &OcspStaplingConfig::enabled)
            .field("responder_cert", &OcspStaplingConfig::responder_cert)
            .defaulted()
            .field("cache_duration", &OcspStaplingConfig::cache_duration)
            .field("verify", &OcspStaplingConfig::verify);
    return r;
}

const Record<TlsCertificate>& TlsCertificate::record() {
    static const Record<TlsCertificate> r = Record<TlsCertificate>("TlsCertificate")
                                                .field("host", &TlsCertificate::host)
                                                .required()
                                                .field("cert_path", &TlsCertificate::cert_path)
                                                .required()
                                                .field("key_path", &TlsCertificate::key_path)
                                                .required();
    return r;
}

const Record<ClientAuthConfig>& ClientAuthConfig::record() {
    static const Record<ClientAuthConfig> r =
        Record<ClientAuthConfig>("ClientAuthConfig")
            .field("ca_cert_path", &ClientAuthConfig::ca_cert_path)
            .required()
            .field("required", &ClientAuthConfig::required)
            .field("crl_paths", &ClientAuthConfig::crl_paths)
            .field("allowed_sans", &ClientAuthConfig::allowed_sans)
            .field("required_ekus", &ClientAuthConfig::required_ekus);
    return r;
}

const Record<TlsConfig>& TlsConfig::record() {
    static const Record<TlsConfig> r =
        Record<TlsConfig>("TlsConfig")
            .field("cert_path", &TlsConfig::cert_path)
            .required()
            .field("key_path", &TlsConfig::key_path)
            .required()
            .field("min_version", &TlsConfig::min_version)
            .field("ciphers", &TlsConfig::ciphers, kCipherConfig)
            .field("prefer_server_ciphers", &TlsConfig::prefer_server_ciphers)
            .field("session_cache", &TlsConfig::session_cache)
            .field("session_tickets", &TlsConfig::session_tickets)
            .field("ocsp_stapling", &TlsConfig::ocsp_stapling)
            .defaulted()
            .field("certificates", &TlsConfig::certificates)
            .field("client_auth", &TlsConfig::client_auth)
            .defaulted();
    return r;
}

}  // namespace corvane::config
