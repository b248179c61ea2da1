#include "config/validate/warming_checks.hpp"

#include <cmath>

#include "config/engine/duration.hpp"
#include "config/engine/value.hpp"
#include "config/validate/addresses.hpp"
#include "util/unicode_space.hpp"
#include "util/uri_authority.hpp"
#include "util/utf8.hpp"

namespace corvane::config {
namespace {

constexpr double kMaxRate = 4503599627370496.0;  // 2^52 tokens per second
constexpr uint64_t kMaxWaitSecs = kDurationCeilingSecs;
constexpr double kTwoPow64 = 18446744073709551616.0;

bool has_unicode_space(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        char32_t cp;
        size_t n = utf8::decode(text, i, cp);
        if (n != 0 && is_unicode_whitespace(cp)) return true;
        i += n == 0 ? 1 : n;
    }
    return false;
}

bool valid_port(std::string_view digits) {
    if (digits.empty()) return false;
    uint32_t n = 0;
    for (char c : digits) {
        n = n * 10 + uint32_t(c - '0');
        if (n > 65535) return false;
    }
    return true;
}

std::optional<std::string_view> host_problem(std::string_view host) {
    if (host.find("://") != std::string_view::npos)
        return "names a scheme, which belongs in default_scheme";
    if (host.find_first_of("/?#@") != std::string_view::npos || has_unicode_space(host))
        return "is not a host: it has a path, a query, user information or a space";
    std::optional<UriAuthority> authority = UriAuthority::parse(host);
    if (!authority || authority->host.empty() || (authority->port && !valid_port(*authority->port)))
        return "is not a valid host[:port]";
    return std::nullopt;
}

}  // namespace

std::optional<std::string> check_warming_concurrency(uint64_t concurrency) {
    if (concurrency >= 1 && concurrency <= kMaxWarmingConcurrency) return std::nullopt;
    return "concurrency must be between 1 and " + std::to_string(kMaxWarmingConcurrency);
}

std::optional<std::string> check_warming_rate_limit(double rate,
                                                    std::chrono::steady_clock::time_point now) {
    if (!std::isfinite(rate) || rate < 0.0)
        return "rate_limit must be finite and nonnegative (0 = unlimited)";
    if (rate == 0.0) return std::nullopt;  // also a negative zero
    if (rate > kMaxRate) {
        return "rate_limit must not exceed 4503599627370496; larger two-second buckets cannot "
               "account for "
               "individual tokens safely";
    }
    const double wait = 1.0 / rate;
    if (!(wait < kTwoPow64))
        return "rate_limit is too small to represent a finite token wait (0 = unlimited)";
    uint64_t secs = uint64_t(wait);
    uint64_t nanos = uint64_t(std::llround((wait - double(secs)) * 1e9));
    if (nanos >= 1'000'000'000) secs += 1, nanos -= 1'000'000'000;
    // The token wait is added to a monotonic reading held in signed nanoseconds.
    const int64_t reading =
        std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count();
    const int64_t room = reading > 0 ? INT64_MAX - reading : INT64_MAX;
    const bool fits_clock =
        secs < uint64_t(INT64_MAX) / 1'000'000'000 && int64_t(secs * 1'000'000'000 + nanos) <= room;
    if (secs > kMaxWaitSecs || (secs == kMaxWaitSecs && nanos > 0) || !fits_clock)
        return "rate_limit must allow one token within 10y (315576000s, inclusive); use 0 for "
               "unlimited warming";
    return std::nullopt;
}

std::optional<std::string> check_warming_rate_limit(double rate) {
    return check_warming_rate_limit(rate, std::chrono::steady_clock::now());
}

std::optional<std::string> check_default_host(std::string_view value) {
    std::string_view host = trim_unicode_whitespace(value);
    if (host.empty()) return std::nullopt;
    std::optional<std::string_view> problem = host_problem(host);
    if (!problem) return std::nullopt;
    const std::string example(kExampleHost);
    return "default_host = " + quote_debug(host) + " " + std::string(*problem) +
           "; use the host visitors ask for, such as \"" + example + "\" or \"" + example +
           ":8443\"";
}

}  // namespace corvane::config
