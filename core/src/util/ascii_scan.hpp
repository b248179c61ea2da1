#pragma once
// Finding where a run of plain bytes ends, eight or sixteen bytes at a time.
// The hot text paths (event streams, JSON strings, terminal escaping) spend
// most of their time skipping bytes that need no care; this keeps that cheap.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace corvane::ascii {

namespace detail {

inline constexpr uint64_t kOnes = 0x0101010101010101ULL;
inline constexpr uint64_t kHighs = 0x8080808080808080ULL;

// Non-zero when some byte of `x` is below `n` (n <= 0x80). A byte above a
// hit may be flagged too, which does not matter for an any-test.
constexpr uint64_t any_below(uint64_t x, uint8_t n) { return (x - kOnes * n) & ~x & kHighs; }
constexpr uint64_t any_equal(uint64_t x, uint8_t c) { return any_below(x ^ (kOnes * c), 1); }

#if defined(__SSE2__)
// The `n` bytes at `p` (0 < n < 16) in the low bytes of a vector, read
// without touching a byte past them: two overlapping loads of eight, four
// or one byte, so no call and no loop. The bytes above `n` are unspecified.
inline __m128i load_short(const char* p, size_t n) {
    uint64_t lo, hi = 0;
    if (n >= 8) {
        std::memcpy(&lo, p, 8);
        std::memcpy(&hi, p + n - 8, 8);
        hi = n == 8 ? 0 : hi >> (8 * (16 - n));  // bytes 8 to n-1
    } else if (n >= 4) {
        uint32_t a, b;
        std::memcpy(&a, p, 4);
        std::memcpy(&b, p + n - 4, 4);
        lo = a | uint64_t(b) << (8 * (n - 4));
    } else {
        const auto byte = [p](size_t i) {
            return uint64_t(static_cast<unsigned char>(p[i])) << (8 * i);
        };
        lo = byte(0) | byte(n / 2) | byte(n - 1);
    }
    return _mm_set_epi64x(int64_t(hi), int64_t(lo));
}
#endif

}  // namespace detail

// Which bytes end a run: control bytes (below 0x20) always, then `Stops`,
// and, when `kAsciiOnly`, DEL and everything above it.
template <bool kAsciiOnly, char... Stops>
constexpr bool ends_run(unsigned char c) {
    return c < 0x20 || (kAsciiOnly && c >= 0x7F) ||
           ((c == static_cast<unsigned char>(Stops)) || ...);
}

// The offset of the first byte at or after `from` that ends the run (see
// `ends_run`), or `s.size()` when there is none.
template <bool kAsciiOnly, char... Stops>
size_t run_end(std::string_view s, size_t from) {
    using namespace detail;
    const char* p = s.data();
    const size_t n = s.size();
    size_t i = from;
    const auto any_hit = [p](size_t at) {
        uint64_t w;
        std::memcpy(&w, p + at, 8);
        uint64_t hit = any_below(w, 0x20);
        if constexpr (kAsciiOnly) hit |= (w & kHighs) | any_equal(w, 0x7F);
        return hit | (uint64_t{0} | ... | any_equal(w, static_cast<uint8_t>(Stops)));
    };
    for (; i + 8 <= n; i += 8) {
        if (any_hit(i)) break;
    }
    // The last few bytes: the eight that end the text cover them (the bytes
    // before `i` among them are known to be plain).
    if (i < n && i + 8 > n && n - from >= 8 && !any_hit(n - 8)) return n;
    while (i < n && !ends_run<kAsciiOnly, Stops...>(static_cast<unsigned char>(p[i]))) ++i;
    return i;
}

// The offset of the first byte at or after `from` that is not ASCII (from
// 0x80 up), or `s.size()`: plain ASCII is passed eight bytes at a time.
inline size_t ascii_end(std::string_view s, size_t from) {
    size_t i = from;
    for (uint64_t w; i + 8 <= s.size(); i += 8) {
        std::memcpy(&w, s.data() + i, 8);
        if (w & detail::kHighs) break;
    }
    while (i < s.size() && static_cast<unsigned char>(s[i]) < 0x80) ++i;
    return i;
}

// Bytes `copy_run` may write past the end of the run it copies.
inline constexpr size_t kCopySlack = 16;

// How many bytes from the start of `s` can be read: a `std::string` holds
// its capacity and the terminating zero. `copy_run` reads whole blocks of
// sixteen up to there, past the text's end, without using what lies there.
inline size_t readable_bytes(const std::string& s) { return s.capacity() + 1; }

// Copies the run of `s` that starts at `from` (see `run_end`) to `to`,
// moves `to` past the copy and returns the offset of the byte that ends the
// run. Sixteen bytes are stored at a time whatever they hold, so up to
// `kCopySlack` bytes past the copied run's end are overwritten: the caller
// makes room for them and writes over them next. This serves writers that
// copy texts while looking for the few bytes they must rewrite. `readable`
// (at least `s.size()`) is how many bytes from `s.data()` on may be read: a
// short text with room to read behind it is copied in one block.
template <bool kAsciiOnly, char... Stops>
[[gnu::always_inline]] inline size_t copy_run(std::string_view s, size_t from, char*& to,
                                              size_t readable) {
    const char* const p = s.data();
    const size_t n = s.size();
#if defined(__SSE2__)
    // Plain bytes are 0 in the mask. Compared as signed bytes, "below 0x20"
    // takes in every byte from 0x80 up as well.
    const auto stops = [](__m128i v) {
        __m128i hit;
        if constexpr (kAsciiOnly) {
            hit = _mm_or_si128(_mm_cmplt_epi8(v, _mm_set1_epi8(0x20)),
                               _mm_cmpeq_epi8(v, _mm_set1_epi8(0x7F)));
        } else {
            hit = _mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(0x1F)), v);
        }
        ((hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, _mm_set1_epi8(Stops)))), ...);
        return unsigned(_mm_movemask_epi8(hit));
    };
    size_t i = from;
    for (; n - i >= 16; i += 16, to += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), v);
        if (const unsigned m = stops(v)) {
            const unsigned k = unsigned(__builtin_ctz(m));
            to += k;
            return i + k;
        }
    }
    if (i == n) return n;
    const __m128i v = readable - i >= 16 ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i))
                                         : detail::load_short(p + i, n - i);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), v);
    const unsigned m = stops(v) | (1u << (n - i));  // a stop just past the end
    const unsigned k = unsigned(__builtin_ctz(m));
    to += k;
    return i + k;
#else
    (void)readable;
    const size_t end = run_end<kAsciiOnly, Stops...>(s, from);
    if (end > from) std::memcpy(to, p + from, end - from);
    to += end - from;
    return end;
#endif
}

}  // namespace corvane::ascii
