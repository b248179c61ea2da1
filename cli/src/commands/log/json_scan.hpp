#pragma once
// The byte scans under the JSON readers of `log` (json_cursor.hpp and the
// readers of one fixed shape): a word or a vector at a time, no call and no
// branch per byte where it can be helped.
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace corvane::cli::json_scan {

// Equality of `n` bytes, a word at a time (for short texts such as keys).
inline bool same_bytes(const char* a, const char* b, size_t n) {
    uint64_t x, y;
    if (n >= 8) {
        // The first and the last eight bytes cover up to sixteen.
        std::memcpy(&x, a + n - 8, 8);
        std::memcpy(&y, b + n - 8, 8);
        if (x != y) return false;
        for (size_t i = 0; i + 8 < n; i += 8) {
            std::memcpy(&x, a + i, 8);
            std::memcpy(&y, b + i, 8);
            if (x != y) return false;
        }
        return true;
    }
    if (n >= 4) {
        uint32_t u, v, w, z;
        std::memcpy(&u, a, 4);
        std::memcpy(&v, b, 4);
        std::memcpy(&w, a + n - 4, 4);
        std::memcpy(&z, b + n - 4, 4);
        return u == v && w == z;
    }
    for (size_t i = 0; i < n; ++i) {
        if (a[i] != b[i]) return false;
    }
    return true;
}

// The number of decimal digits (up to eight) at `p`, eight bytes being
// readable there, and their value, without a branch per digit.
[[gnu::always_inline]] inline size_t eight_digits(const char* p, uint64_t& value) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    // A byte is a digit when its high half is 3 and adding 6 keeps it 3
    // (a carry only disturbs bytes after the first non-digit).
    const uint64_t halves = 0xF0F0F0F0F0F0F0F0u;
    const uint64_t shape = (w & halves) | (((w + 0x0606060606060606u) & halves) >> 4);
    const uint64_t other = shape ^ 0x3333333333333333u;  // zero bytes are digits
    const uint64_t nonzero =
        (((other & 0x7F7F7F7F7F7F7F7Fu) + 0x7F7F7F7F7F7F7F7Fu) | other) & 0x8080808080808080u;
    const size_t n = nonzero ? size_t(__builtin_ctzll(nonzero)) >> 3 : 8;
    if (n == 0) return 0;
    // The digits as the last n of an eight-digit number, then combined
    // pairwise: 8 x 1 digit -> 4 x 2 -> 2 x 4 -> 1 x 8.
    uint64_t d = (w - 0x3030303030303030u) << (8 * (8 - n));
    d = (d * 10) + (d >> 8);
    d = (((d & 0x000000FF000000FFu) * (100 + (1000000ull << 32))) +
         (((d >> 16) & 0x000000FF000000FFu) * (1 + (10000ull << 32)))) >>
        32;
    value = d;
    return n;
}

// The first byte at or after `p` that ends a plain run of a string: a
// quote, a backslash or a control character (or `end`).
// Sixteen bytes per vector step: against the eight-byte scan of
// util/ascii_scan.hpp this reads a record about an eighth faster.
[[gnu::always_inline]] inline const char* plain_run(const char* p, const char* end) {
#if defined(__SSE2__)
    // Most texts of a record end within sixteen bytes, so one step comes
    // first; longer ones go on thirty-two bytes at a time.
    auto stops = [](const char* at) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const __m128i hits =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('"')),
                                      _mm_cmpeq_epi8(chunk, _mm_set1_epi8('\\'))),
                         _mm_cmpeq_epi8(_mm_min_epu8(chunk, _mm_set1_epi8(0x1F)), chunk));
        return unsigned(_mm_movemask_epi8(hits));
    };
    if (end - p >= 16) {
        if (const unsigned mask = stops(p)) return p + __builtin_ctz(mask);
        p += 16;
    }
    while (end - p >= 32) {
        if (const uint32_t mask = stops(p) | (stops(p + 16) << 16)) return p + __builtin_ctz(mask);
        p += 32;
    }
    if (end - p >= 16) {
        if (const unsigned mask = stops(p)) return p + __builtin_ctz(mask);
        p += 16;
    }
#endif
    while (p != end && *p != '"' && *p != '\\' && static_cast<unsigned char>(*p) >= 0x20) ++p;
    return p;
}

}  // namespace corvane::cli::json_scan
