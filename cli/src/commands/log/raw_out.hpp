#pragma once
// Writing a record through a raw cursor into room made once for the whole
// record: the printers of request events add up the most bytes each piece
// can take, write without any further checks and keep what they wrote. The
// per-append checks and calls of `std::string` cost more than the writing
// itself for records of many short pieces.
#include <array>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace corvane::cli::raw_out {

inline char* write_raw(char* at, std::string_view text) {
    if (text.empty()) return at;  // an empty view may have no data at all
    std::memcpy(at, text.data(), text.size());
    return at + text.size();
}

// A literal of known length: copied with a few moves, no call.
template <size_t N>
char* write_raw(char* at, const char (&text)[N]) {
    std::memcpy(at, text, N - 1);
    return at + N - 1;
}

// The decimal digits of `n`.
inline size_t decimal_digits(uint64_t n) {
    size_t digits = 1;
    for (;;) {
        if (n < 10) return digits;
        if (n < 100) return digits + 1;
        if (n < 1000) return digits + 2;
        if (n < 10000) return digits + 3;
        n /= 10000;
        digits += 4;
    }
}

inline constexpr size_t kUintBound = 20;

// `n` in decimal, two digits at a time from the end.
inline char* write_uint_by_pairs(char* at, uint64_t n) {
    static constexpr auto pairs = [] {
        std::array<char, 200> p{};
        for (size_t i = 0; i < 100; ++i)
            p[2 * i] = char('0' + i / 10), p[2 * i + 1] = char('0' + i % 10);
        return p;
    }();
    char* const end = at + decimal_digits(n);
    char* p = end;
    while (n >= 100) {
        p -= 2;
        std::memcpy(p, &pairs[2 * (n % 100)], 2);
        n /= 100;
    }
    if (n >= 10) {
        std::memcpy(p - 2, &pairs[2 * n], 2);
    } else {
        p[-1] = char('0' + n);
    }
    return end;
}

inline constexpr uint64_t kShortDecimalEnd = 100000000;

// The decimal digits of `n` < 10^8 (the durations, ages and sizes of an
// event) in the bytes of one 64-bit word, first digit in the lowest byte,
// zeros after the last: worked out at once, without a loop or a branch on
// the number of digits, which varies from one event to the next.
struct ShortDecimal {
    uint64_t text;
    size_t size;
};
inline ShortDecimal short_decimal(uint64_t n) {
    // Lanes of 32 bits: the high and the low four digits.
    const uint64_t fours = (n / 10000) | (n % 10000) << 32;
    // Lanes of 16 bits: four pairs of digits (x / 100 as x * 10486 >> 20).
    const uint64_t hundreds = ((fours * 10486) >> 20) & 0x0000007F0000007Full;
    const uint64_t pairs = hundreds | (fours - hundreds * 100) << 16;
    // Lanes of 8 bits: eight digits (x / 10 as x * 103 >> 10).
    const uint64_t tens = ((pairs * 103) >> 10) & 0x000F000F000F000Full;
    const uint64_t digits = tens | (pairs - tens * 10) << 8;
    // The leading zero digits (all but the last for 0) are shifted out.
    const size_t zeros = size_t(__builtin_ctzll(digits | (uint64_t{1} << 56))) / 8;
    return {(digits | 0x3030303030303030ull) >> (8 * zeros), 8 - zeros};
}

// Stores the eight bytes of `d` at `at` (the digits and what follows them,
// within `kUintBound`) and returns the end of the digits.
inline char* write_short_decimal(char* at, ShortDecimal d) {
    if constexpr (std::endian::native == std::endian::big) d.text = __builtin_bswap64(d.text);
    std::memcpy(at, &d.text, 8);
    return at + d.size;
}

// `n` in decimal.
inline char* write_uint(char* at, uint64_t n) {
    if (n >= kShortDecimalEnd) return write_uint_by_pairs(at, n);
    return write_short_decimal(at, short_decimal(n));
}

// Room for `bound` bytes in a scratch area of this thread that only ever
// grows: no zero-filling per record.
inline char* scratch_room(size_t bound) {
    thread_local std::string scratch;
    if (scratch.size() < bound) scratch.resize(bound);
    return scratch.data();
}

// Appends to `out` what `write(char* at) -> char* end` writes at `at`, where
// room for `bound` bytes was made. The record goes through the scratch area,
// then is appended whole: making room in `out` itself would fill the whole
// bound with zeros first.
template <class Write>
void append_record(std::string& out, size_t bound, Write&& write) {
    char* const start = scratch_room(bound);
    const size_t written = size_t(write(start) - start);
    assert(written <= bound && "a record bound too small");
    out.append(start, written);
}

}  // namespace corvane::cli::raw_out
