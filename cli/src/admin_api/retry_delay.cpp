#include "admin_api/retry_delay.hpp"

#include <limits>

#include "config/engine/json_reader.hpp"

namespace corvane::cli {

std::chrono::nanoseconds RetryDelay::capped_at(std::chrono::nanoseconds cap) const {
    const auto cap_secs = std::chrono::duration_cast<std::chrono::seconds>(cap).count();
    if (cap_secs < 0) return cap;
    if (seconds > static_cast<uint64_t>(cap_secs)) return cap;
    const std::chrono::nanoseconds own =
        std::chrono::seconds(static_cast<int64_t>(seconds)) + std::chrono::nanoseconds(nanoseconds);
    return own < cap ? own : cap;
}

std::optional<uint64_t> retry_after_seconds(std::string_view value) {
    for (char c : value) {
        const auto u = static_cast<unsigned char>(c);
        if (!(u == '\t' || (u >= 0x20 && u <= 0x7E))) return std::nullopt;
    }
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
        value.remove_prefix(1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
    if (!value.empty() && value.front() == '+') value.remove_prefix(1);
    if (value.empty()) return std::nullopt;
    uint64_t n = 0;
    constexpr uint64_t max = std::numeric_limits<uint64_t>::max();
    for (char c : value) {
        if (c < '0' || c > '9') return std::nullopt;
        const auto d = static_cast<uint64_t>(c - '0');
        if (n > (max - d) / 10) return std::nullopt;
        n = n * 10 + d;
    }
    return n;
}

std::optional<uint64_t> retry_after_header_seconds(const net::Headers& headers) {
    const std::string* v = net::find_header(headers, "retry-after");
    if (!v) return std::nullopt;
    return retry_after_seconds(*v);
}

std::optional<uint64_t> retry_after_ms_from_body(std::string_view body) {
    auto doc = config::parse_json(body);
    if (!doc || !doc->is_table()) return std::nullopt;
    const config::Value* v = doc->find("retry_after_ms");
    if (!v || !v->is_integer() || v->negative()) return std::nullopt;
    return v->as_uint();
}

RetryDelay retry_delay_from_response(const net::Headers& headers, std::string_view body) {
    if (auto ms = retry_after_ms_from_body(body)) return RetryDelay::from_millis(*ms);
    if (auto secs = retry_after_header_seconds(headers)) return RetryDelay{*secs, 0};
    return RetryDelay{1, 0};
}

}  // namespace corvane::cli
