#include "config/types/admin.hpp"

#include <mutex>

#include "config/engine/enum_codec.hpp"
#include "config/engine/record.hpp"

namespace corvane::config {

const EnumSpec<PurgeMode>& enum_spec(PurgeMode) {
    static const EnumSpec<PurgeMode> spec{{
        {PurgeMode::Soft, "soft", {}},
        {PurgeMode::Hard, "hard", {}},
    }};
    return spec;
}

const Record<AdminTlsConfig>& AdminTlsConfig::record() {
    static const Record<AdminTlsConfig> r =
        Record<AdminTlsConfig>("AdminTlsConfig")
            .field("cert_path", &AdminTlsConfig::cert_path)
            .defaulted()
            .field("key_path", &AdminTlsConfig::key_path)
            .defaulted()
            .field("client_ca_path", &AdminTlsConfig::client_ca_path)
            .defaulted();
    return r;
}

struct ResolvedAdminToken::Cell {
    std::mutex mutex;
    std::optional<SecretString> value;
};

ResolvedAdminToken::ResolvedAdminToken() : cell_(std::make_unique<Cell>()) {}
ResolvedAdminToken::~ResolvedAdminToken() = default;
ResolvedAdminToken::ResolvedAdminToken(ResolvedAdminToken&&) noexcept = default;
ResolvedAdminToken& ResolvedAdminToken::operator=(ResolvedAdminToken&&) noexcept = default;

const SecretString* ResolvedAdminToken::get() const {
    std::lock_guard<std::mutex> lock(cell_->mutex);
    return cell_->value ? &*cell_->value : nullptr;
}

const SecretString& ResolvedAdminToken::fill(SecretString token) const {
    std::lock_guard<std::mutex> lock(cell_->mutex);
    if (!cell_->value) cell_->value = std::move(token);
    return *cell_->value;  // a token that lost the race is zeroed as it goes
}

SocketAddress AdminConfig::default_address() { return *SocketAddress::parse("127.0.0.1:9000"); }

const Record<AdminConfig>& AdminConfig::record() {
    static const Record<AdminConfig> r =
        Record<AdminConfig>("AdminConfig")
            .field("enabled", &AdminConfig::enabled)
            .field("address", &AdminConfig::address)
            .field("auth_token", &AdminConfig::auth_token)
            .field("auth_tokens", &AdminConfig::auth_tokens)
            .field("read_tokens", &AdminConfig::read_tokens)
            .field("purge_tokens", &AdminConfig::purge_tokens)
            .field("allowed_ips", &AdminConfig::allowed_ips)
            .field("default_purge_mode", &AdminConfig::default_purge_mode)
            .field("max_connections", &AdminConfig::max_connections, codecs::usize)
            .field("request_timeout_secs", &AdminConfig::request_timeout_secs)
            .field("require_auth_for_wildcard", &AdminConfig::require_auth_for_wildcard)
            .field("allow_unauthenticated", &AdminConfig::allow_unauthenticated)
            .field("max_body_size", &AdminConfig::max_body_size, codecs::usize)
            .field("secret_file", &AdminConfig::secret_file)
            .field("auto_generate_secret", &AdminConfig::auto_generate_secret)
            .field("rate_limit_rps", &AdminConfig::rate_limit_rps)
            .field("rate_limit_burst", &AdminConfig::rate_limit_burst)
            .field("mutative_rate_limit_rps", &AdminConfig::mutative_rate_limit_rps)
            .field("max_connections_per_ip", &AdminConfig::max_connections_per_ip, codecs::usize)
            .field("require_signed_requests", &AdminConfig::require_signed_requests)
            .field("signing_secret", &AdminConfig::signing_secret)
            .defaulted()
            .field("signing_window_secs", &AdminConfig::signing_window_secs)
            .field("tls", &AdminConfig::tls)
            .field("allow_plaintext_remote", &AdminConfig::allow_plaintext_remote)
            .field("cors_allowed_origins", &AdminConfig::cors_allowed_origins);
    return r;
}

std::string admin_url_from(const AdminConfig& admin) {
    return std::string(admin.tls.serves_https() ? "https://" : "http://") + admin.address.text();
}

}  // namespace corvane::config
