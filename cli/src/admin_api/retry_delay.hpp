#pragma once
// How long a busy answer of the admin API asks the caller to wait before
// asking again: the body's `retry_after_ms`, else the `retry-after` header in
// whole seconds, else one second. No cap is applied here; the callers cap it.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

#include "net/http_client.hpp"

namespace corvane::cli {

// A wait of whole seconds plus nanoseconds; wide enough for any hint.
struct RetryDelay {
    uint64_t seconds = 0;
    uint32_t nanoseconds = 0;

    static RetryDelay from_millis(uint64_t ms) {
        return {ms / 1000, static_cast<uint32_t>(ms % 1000) * 1'000'000u};
    }
    // The delay, shortened to `cap` when longer.
    std::chrono::nanoseconds capped_at(std::chrono::nanoseconds cap) const;
    friend bool operator==(const RetryDelay&, const RetryDelay&) = default;
};

// Whole seconds of a `retry-after` value: visible ASCII, spaces and tabs only;
// trimmed; at most one leading "+"; then decimal digits that fit 64 bits.
std::optional<uint64_t> retry_after_seconds(std::string_view value);

// The whole seconds of the first `retry-after` header (any letter case).
std::optional<uint64_t> retry_after_header_seconds(const net::Headers& headers);

// The body's `retry_after_ms` when the body is exactly one JSON object holding
// that key as a non-negative integer (the last occurrence counts).
std::optional<uint64_t> retry_after_ms_from_body(std::string_view body);

RetryDelay retry_delay_from_response(const net::Headers& headers, std::string_view body);

}  // namespace corvane::cli
