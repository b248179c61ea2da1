#pragma once
// Finding where a run of plain bytes ends, eight bytes at a time. The hot
// text paths (event streams, JSON strings, terminal escaping) spend most of
// their time skipping bytes that need no care; this keeps that cheap.
#include <cstdint>
#include <cstring>
#include <string_view>

namespace corvane::ascii {

namespace detail {

inline constexpr uint64_t kOnes = 0x0101010101010101ULL;
inline constexpr uint64_t kHighs = 0x8080808080808080ULL;

// Non-zero when some byte of `x` is below `n` (n <= 0x80). A byte above a
// hit may be flagged too, which does not matter for an any-test.
constexpr uint64_t any_below(uint64_t x, uint8_t n) { return (x - kOnes * n) & ~x & kHighs; }
constexpr uint64_t any_equal(uint64_t x, uint8_t c) { return any_below(x ^ (kOnes * c), 1); }

}  // namespace detail

// Which bytes end a run: control bytes (below 0x20) always, then `Stops`,
// and, when `kAsciiOnly`, DEL and everything above it.
template <bool kAsciiOnly, char... Stops>
constexpr bool ends_run(unsigned char c) {
    return c < 0x20 || (kAsciiOnly && c >= 0x7F) || ((c == static_cast<unsigned char>(Stops)) || ...);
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

}  // namespace corvane::ascii
