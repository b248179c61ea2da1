#pragma once
// Human-readable durations ("30s", "1h 30m", "1.5h") and their display form.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace corvane::config {

// The longest duration the proxy turns into a clock deadline: ten years of
// 365.25 days, inclusive. Its checks refuse anything longer ("10y").
inline constexpr uint64_t kDurationCeilingSecs = 315'576'000;

struct Duration {
    uint64_t secs = 0;
    uint32_t nanos = 0;  // below one second

    static constexpr Duration from_secs(uint64_t s) { return {s, 0}; }
    static constexpr Duration from_millis(uint64_t ms) {
        return {ms / 1000, uint32_t(ms % 1000) * 1'000'000u};
    }
    bool is_zero() const { return secs == 0 && nanos == 0; }
    // The whole count of nanoseconds, saturated at INT64_MAX (for
    // `std::chrono::nanoseconds`, kept out of this widely included header).
    int64_t total_nanos() const;
    friend bool operator==(const Duration&, const Duration&) = default;
    friend auto operator<=>(const Duration&, const Duration&) = default;
};

// Reads the duration grammar: items of a number (a fraction allowed) and a
// unit, optionally separated by white space; the bare text "0" is zero.
// On failure returns the parser's message ("value was empty", "invalid
// character at 3", "time unit needed, for example 30sec or 30ms", ...).
std::variant<Duration, std::string> parse_duration(std::string_view text);

// "0s", "30s", "1h 30m", "2days", "1s 500ms".
std::string format_duration(Duration d);

}  // namespace corvane::config
