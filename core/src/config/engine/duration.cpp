/*
 * Turns duration text into a `Duration` and a `Duration` back into text. `parse_duration` reads
 * item after item, each a number with an optional fraction and a unit matched by exact name in
 * `kUnits`. It sums every item as nanoseconds in a 128-bit integer and checks the range after each
 * one. `format_duration` splits the seconds greedily into years, months, days, hours, minutes and
 * seconds, and the nanoseconds into ms, us and ns, writing only the parts that are not zero.
 */
#include "config/engine/duration.hpp"

#include <array>
#include <charconv>
#include <cstring>

#include "util/ascii_class.hpp"

namespace corvane::config {
namespace {

using u128 = unsigned __int128;

// `kYear` and `kMonth` are in seconds, so the unit table multiplies them by `kNs`, while
// `format_duration` divides seconds by them directly.
constexpr uint64_t kNs = 1'000'000'000ull;
constexpr uint64_t kYear = 31'557'600;
constexpr uint64_t kMonth = 2'630'016;

struct Unit {
    std::string_view name;
    uint64_t ns;  // length in nanoseconds
};

// Names match exactly and case-sensitively, so "M" is months while "m" is minutes, and a unit
// written as "mi" is unknown.
constexpr std::array<Unit, 40> kUnits = {{
    {"nanos", 1},
    {"nsec", 1},
    {"ns", 1},
    {"usec", 1'000},
    {"us", 1'000},
    {"\xC2\xB5s", 1'000},
    {"millis", 1'000'000},
    {"msec", 1'000'000},
    {"ms", 1'000'000},
    {"seconds", kNs},
    {"second", kNs},
    {"secs", kNs},
    {"sec", kNs},
    {"s", kNs},
    {"minutes", 60 * kNs},
    {"minute", 60 * kNs},
    {"mins", 60 * kNs},
    {"min", 60 * kNs},
    {"m", 60 * kNs},
    {"hours", 3600 * kNs},
    {"hour", 3600 * kNs},
    {"hrs", 3600 * kNs},
    {"hr", 3600 * kNs},
    {"h", 3600 * kNs},
    {"days", 86400 * kNs},
    {"day", 86400 * kNs},
    {"d", 86400 * kNs},
    {"weeks", 604800 * kNs},
    {"week", 604800 * kNs},
    {"wks", 604800 * kNs},
    {"wk", 604800 * kNs},
    {"w", 604800 * kNs},
    {"months", kMonth* kNs},
    {"month", kMonth* kNs},
    {"M", kMonth* kNs},
    {"years", kYear* kNs},
    {"year", kYear* kNs},
    {"yrs", kYear* kNs},
    {"yr", kYear* kNs},
    {"y", kYear* kNs},
}};

const char* const kTooLarge =
    "number is too large or cannot be represented without a lack of precision (values below 1ns "
    "are not supported)";

// A byte that belongs to a unit name: ASCII letters and the two bytes of µ.
bool is_unit_byte(std::string_view t, size_t i) {
    char c = t[i];
    if (ascii::is_alpha(c)) return true;
    // The first byte counts only with the second right after it, and the second only right after
    // the first, so either byte alone is an invalid character.
    if (c == '\xC2' && i + 1 < t.size() && t[i + 1] == '\xB5') return true;
    return c == '\xB5' && i > 0 && t[i - 1] == '\xC2';
}

}  // namespace

int64_t Duration::total_nanos() const {
    u128 ns = u128(secs) * kNs + nanos;
    if (ns > u128(INT64_MAX)) return INT64_MAX;
    return int64_t(ns);
}

std::variant<Duration, std::string> parse_duration(std::string_view t) {
    // Only the exact text "0" may leave out its unit; " 0" and "0.0" still need one.
    if (t == "0") return Duration{};
    size_t i = 0;
    while (i < t.size() && ascii::is_c_space(t[i])) ++i;
    if (i == t.size()) return std::string("value was empty");
    // The largest value a `Duration` holds: UINT64_MAX seconds plus 999,999,999 nanoseconds.
    const u128 limit = u128(UINT64_MAX) * kNs + (kNs - 1);
    u128 total = 0;
    while (i < t.size()) {
        if (!ascii::is_digit(t[i])) return "expected number at " + std::to_string(i);
        size_t num_start = i;
        u128 whole = 0;
        bool overflow = false;
        while (i < t.size() && ascii::is_digit(t[i])) {
            whole = whole * 10 + u128(t[i] - '0');
            // A whole part beyond UINT64_MAX is clamped and flagged, but its error waits until the
            // unit has been checked, so a bad unit is reported first.
            if (whole > u128(UINT64_MAX)) overflow = true, whole = u128(UINT64_MAX);
            ++i;
        }
        std::string_view frac;
        if (i < t.size() && t[i] == '.') {
            size_t f = ++i;
            while (i < t.size() && ascii::is_digit(t[i])) ++i;
            frac = t.substr(f, i - f);
        }
        std::string_view number = t.substr(num_start, i - num_start);
        while (i < t.size() && ascii::is_c_space(t[i])) ++i;
        // The message repeats the number as written, fraction included: "1.5" gives "time unit
        // needed, for example 1.5sec or 1.5ms".
        if (i == t.size()) {
            std::string n(number);
            return "time unit needed, for example " + n + "sec or " + n + "ms";
        }
        if (!is_unit_byte(t, i)) return "invalid character at " + std::to_string(i);
        size_t unit_start = i;
        // A unit ends at white space or at the next digit, so "1h30m" reads as two items, just as
        // "1h 30m" does.
        while (i < t.size() && !ascii::is_c_space(t[i]) && !ascii::is_digit(t[i])) {
            if (!is_unit_byte(t, i)) return "invalid character at " + std::to_string(i);
            ++i;
        }
        std::string_view unit = t.substr(unit_start, i - unit_start);
        const Unit* found = nullptr;
        for (const Unit& u : kUnits)
            if (u.ns != 0 && u.name == unit) found = &u;
        if (!found)
            return "unknown time unit " + std::string(unit) +
                   ", supported units: ns, us/\xC2\xB5s, ms, sec, min, hours, days, weeks, months, "
                   "years (and few "
                   "variations)";
        if (overflow) return std::string(kTooLarge);
        u128 item = whole * found->ns;
        if (!frac.empty()) {
            // The fraction must come to a whole number of nanoseconds.
            u128 scale = 1;
            u128 digits = 0;
            for (char c : frac) {
                // Once `scale` passes UINT64_MAX, after 20 digits, the later digits must be zeros
                // and are not counted, which keeps `digits` and `scale` within 128 bits.
                if (scale > u128(UINT64_MAX)) {
                    if (c != '0') return std::string(kTooLarge);
                    continue;
                }
                digits = digits * 10 + u128(c - '0');
                scale *= 10;
            }
            u128 scaled = digits * found->ns;
            // Example: "1.5h" gives digits 5 and scale 10, so scaled is 5 × 3,600,000,000,000 =
            // 18,000,000,000,000; that divides by 10 evenly and adds 1,800,000,000,000 ns. For
            // "0.5ns", 5 % 10 is not 0, so it fails.
            if (scaled % scale != 0) return std::string(kTooLarge);
            item += scaled / scale;
        }
        total += item;
        // Checked after every item, so the sum stays within 128 bits. Example: "1h 30m" ends at
        // 5,400,000,000,000 ns, which becomes 5400 seconds and 0 nanoseconds.
        if (total > limit) return std::string(kTooLarge);
        while (i < t.size() && ascii::is_c_space(t[i])) ++i;
    }
    return Duration{uint64_t(total / kNs), uint32_t(total % kNs)};
}

std::string format_duration(Duration d) {
    if (d.is_zero()) return "0s";
    // Made in place, the text becomes a string once. A part takes at most
    // 27 bytes (a space, 20 digits, a unit of five letters and a plural `s`);
    // nine parts fit.
    constexpr size_t kPart = 27;
    char text[9 * kPart];
    size_t size = 0;
    auto part = [&](uint64_t n, std::string_view unit, bool plural) {
        // A zero part writes nothing, so no stray space appears; the size check keeps every write
        // inside `text`.
        if (n == 0 || size + kPart > sizeof text) return;
        if (size != 0) text[size++] = ' ';
        char digits[20];
        const auto count = size_t(std::to_chars(digits, digits + sizeof digits, n).ptr - digits);
        std::memcpy(text + size, digits, count);
        size += count;
        for (char c : unit) text[size++] = c;
        // Only the year, month and day parts take a plural: "2days", but "2h".
        if (plural && n > 1) text[size++] = 's';
    };
    uint64_t s = d.secs;
    part(s / kYear, "year", true);
    s %= kYear;
    part(s / kMonth, "month", true);
    s %= kMonth;
    part(s / 86400, "day", true);
    s %= 86400;
    part(s / 3600, "h", false);
    s %= 3600;
    part(s / 60, "m", false);
    // Example: 5400 seconds leaves no years, months or days, then 1 hour and 30 minutes, which
    // gives "1h 30m".
    part(s % 60, "s", false);
    part(d.nanos / 1'000'000, "ms", false);
    part(d.nanos / 1'000 % 1'000, "us", false);
    part(d.nanos % 1'000, "ns", false);
    return std::string(text, size);
}

}  // namespace corvane::config
