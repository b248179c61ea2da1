#pragma once
// Writing a record through a raw cursor into room made once for the whole
// record: the printers of request events add up the most bytes each piece
// can take, write without any further checks and keep what they wrote. The
// per-append checks and calls of `std::string` cost more than the writing
// itself for records of many short pieces.
#include <array>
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
inline char* write_uint(char* at, uint64_t n) {
    static constexpr auto pairs = [] {
        std::array<char, 200> p{};
        for (size_t i = 0; i < 100; ++i) p[2 * i] = char('0' + i / 10), p[2 * i + 1] = char('0' + i % 10);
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
