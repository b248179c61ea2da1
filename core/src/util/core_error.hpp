#pragma once
// The error family of the configuration code. Every case has one fixed display
// text; an outer error embeds the display text of an inner one after a fixed
// prefix. Display is the only operation: callers never look inside an inner
// error other than through its text (and the case, for branching).
#include <array>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// Fills each "{}" of `tmpl` with the next argument.
std::string render_template(std::string_view tmpl, std::initializer_list<std::string_view> args);

// Payload renderings shared by the family.
std::string path_text(const std::filesystem::path& p);  // invalid UTF-8 -> U+FFFD
std::string io_error_text(int os_errno);                // "No such file or directory (os error 2)"
std::string join_list(const std::vector<std::string>& items);  // "a, b"

// One enumeration of the family: `Kind` lists the cases in declaration order,
// closed by `Count` (not a case: the number of cases), and `Texts` holds one
// template per case, in the same order.
template <class KindT, const auto& Texts>
struct TypedError {
    static_assert(Texts.size() == static_cast<size_t>(KindT::Count), "one text per error kind");

    using Kind = KindT;
    Kind kind;
    std::string text;

    static TypedError make(Kind k, std::initializer_list<std::string_view> args = {}) {
        return TypedError{k, render_template(Texts[static_cast<size_t>(k)], args)};
    }
    const std::string& display() const { return text; }
};

namespace error_texts {
inline constexpr auto config = std::to_array<std::string_view>({
    "Configuration reload busy; retry after the current reload completes",
    "Configuration file not found: {}",
    "Failed to parse configuration: {}",
    "Configuration validation failed: {}",
    "Missing required configuration field: {}",
    "Invalid value for {}: {}",
    "Environment variable not found: {}",
    "Hot reload rejected: {} not reloadable; restart Corvane or revert the change. See "
    "docs/CONFIG_RELOAD_MATRIX.md for the full per-field matrix.",
    "I/O error: {}",
    "TOML parse error: {}",
    "JSON parse error: {}",
});
inline constexpr auto core = std::to_array<std::string_view>({
    "Configuration error: {}",
    "Cache error: {}",
    "Server error: {}",
    "Backend error: {}",
    "TLS error: {}",
    "I/O error: {}",
    "HTTP error: {}",
    "{}",
});
inline constexpr auto cache = std::to_array<std::string_view>({
    "Cache entry too large: {} bytes (max: {} bytes)",
    "Cache key too long: {} bytes (max: {} bytes)",
    "Cache memory pressure: usage at pass threshold with all sampled entries hot; refusing to "
    "evict hot entries (PASS mode)",
    "URL index at capacity ({} base URL keys); refusing to cache an entry no URL purge could reach",
    "Too many tags: {} (max: {})",
    "Tag too long: {} bytes (max: {} bytes)",
    "Invalid tag format: {}",
    "Cache is full (entries: {}, memory: {} bytes)",
    "Cache entry not found: {}",
    "Serialization error: {}",
    "Persistence error: {}",
});
inline constexpr auto server = std::to_array<std::string_view>({
    "Failed to bind to {}: {}",
    "TLS error: {}",
    "Connection error: {}",
    "Request error: {}",
    "Shutdown error: {}",
    "Failed to build response: {}",
    "Rate limit exceeded: {} requests in {}s (limit: {})",
    "Admin API error: {}",
    "Handler error: {}",
    "Internal state corrupted (mutex poisoned): {}",
    "No site configured for host: {}",
    "Backend '{}' not found in site '{}'",
});
inline constexpr auto backend = std::to_array<std::string_view>({
    "Failed to connect to backend {} ({}): {}",
    "Backend {} is unhealthy",
    "No healthy backends available in director {}",
    "Backend {} timeout: {}",
    "Backend {} response error: {}",
});
inline constexpr auto tls = std::to_array<std::string_view>({
    "Failed to load certificate from {}: {}",
    "Failed to load private key from {}: {}",
    "TLS configuration error: {}",
    "TLS handshake failed: {}",
    "Certificate validation failed: {}",
    "SNI error for host {}: {}",
});
inline constexpr auto request = std::to_array<std::string_view>({
    "Invalid HTTP method",
    "Invalid URI: {}",
    "Header too large: {} bytes (max: {} bytes)",
    "Too many headers: {} (max: {})",
    "Body too large: {} bytes (max: {} bytes)",
    "Request body memory budget exhausted",
    "URI too long: {} bytes (max: {} bytes)",
    "Request timeout: {}",
    "Malformed request: {}",
    "Request smuggling rejected: {}",
});
inline constexpr auto admin_api = std::to_array<std::string_view>({
    "Authentication required",
    "IP address {} not allowed",
    "Payload too large: {} bytes (max: {} bytes)",
    "Invalid JSON: {}",
    "Invalid request: {}",
    "Resource not found: {}",
    "Operation failed: {} - {}",
    "Service unavailable: {}",
});
inline constexpr auto maintenance = std::to_array<std::string_view>({
    "Invalid maintenance configuration: {}",
    "Failed to read maintenance page from {}: {}",
    "Async maintenance source not yet fetched",
    "Failed to fetch maintenance page from URL: {}",
    "Failed to fetch maintenance page from backend: {}",
});
}  // namespace error_texts

enum class ConfigErrorKind {
    ReloadBusy,
    FileNotFound,
    Parse,
    Validation,
    MissingField,
    InvalidValue,
    EnvVarNotFound,
    HotReloadRejected,
    Io,
    Toml,
    Json,
    Count
};
enum class CoreErrorKind { Config, Cache, Server, Backend, Tls, Io, Http, Other, Count };
enum class CacheErrorKind {
    EntryTooLarge,
    KeyTooLong,
    MemoryPressure,
    UrlIndexFull,
    TooManyTags,
    TagTooLong,
    InvalidTagFormat,
    CacheFull,
    EntryNotFound,
    Serialization,
    Persistence,
    Count
};
enum class ServerErrorKind {
    Bind,
    Tls,
    Connection,
    Request,
    Shutdown,
    ResponseBuild,
    RateLimitExceeded,
    AdminApi,
    Handler,
    StatePoisoned,
    NoSiteForHost,
    BackendNotInSite,
    Count
};
enum class BackendErrorKind {
    ConnectFailed,
    Unhealthy,
    NoHealthyBackends,
    Timeout,
    ResponseError,
    Count
};
enum class TlsErrorKind {
    CertificateLoad,
    PrivateKeyLoad,
    Config,
    Handshake,
    CertificateValidation,
    Sni,
    Count
};
enum class RequestErrorKind {
    InvalidMethod,
    InvalidUri,
    HeaderTooLarge,
    TooManyHeaders,
    BodyTooLarge,
    BodyBudgetExhausted,
    UriTooLong,
    Timeout,
    Malformed,
    SmugglingRejected,
    Count
};
enum class AdminApiErrorKind {
    AuthenticationRequired,
    IpNotAllowed,
    PayloadTooLarge,
    InvalidJson,
    InvalidRequest,
    NotFound,
    OperationFailed,
    ServiceUnavailable,
    Count
};
enum class MaintenanceErrorKind {
    InvalidConfig,
    FileRead,
    SourceNotFetched,
    UrlFetch,
    BackendFetch,
    Count
};

using ConfigError = TypedError<ConfigErrorKind, error_texts::config>;
using CoreError = TypedError<CoreErrorKind, error_texts::core>;
using CacheError = TypedError<CacheErrorKind, error_texts::cache>;
using ServerError = TypedError<ServerErrorKind, error_texts::server>;
using BackendError = TypedError<BackendErrorKind, error_texts::backend>;
using TlsError = TypedError<TlsErrorKind, error_texts::tls>;
using RequestError = TypedError<RequestErrorKind, error_texts::request>;
using AdminApiError = TypedError<AdminApiErrorKind, error_texts::admin_api>;
using MaintenanceError = TypedError<MaintenanceErrorKind, error_texts::maintenance>;

// Convenience constructors for the cases this program produces.
inline ConfigError config_parse(std::string_view msg) {
    return ConfigError::make(ConfigErrorKind::Parse, {msg});
}
inline ConfigError config_validation(std::string_view msg) {
    return ConfigError::make(ConfigErrorKind::Validation, {msg});
}
inline ConfigError config_io(int os_errno) {
    return ConfigError::make(ConfigErrorKind::Io, {io_error_text(os_errno)});
}
ConfigError config_env_var_not_found(const std::vector<std::string>& names);

// `CoreError::Config` around a configuration error; the configuration case is
// kept so callers can branch on it.
struct LoadError {
    ConfigError config;
    std::string display() const {
        return CoreError::make(CoreErrorKind::Config, {config.text}).text;
    }
};

}  // namespace corvane
