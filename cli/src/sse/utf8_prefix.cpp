#include "sse/utf8_prefix.hpp"

#include <cstdint>
#include <cstring>

namespace corvane::cli {

namespace {

// Length of the sequence a lead byte starts, and the allowed range of the
// byte after it (the later continuation bytes are always 0x80..0xBF).
struct Lead {
    int len;
    uint8_t lo, hi;
};

Lead lead_of(uint8_t b) {
    if (b >= 0xC2 && b <= 0xDF) return {2, 0x80, 0xBF};
    if (b == 0xE0) return {3, 0xA0, 0xBF};
    if (b == 0xED) return {3, 0x80, 0x9F};  // no surrogates
    if (b >= 0xE1 && b <= 0xEF) return {3, 0x80, 0xBF};
    if (b == 0xF0) return {4, 0x90, 0xBF};
    if (b >= 0xF1 && b <= 0xF3) return {4, 0x80, 0xBF};
    if (b == 0xF4) return {4, 0x80, 0x8F};  // at most U+10FFFF
    return {0, 0, 0};
}

}  // namespace

Utf8Prefix utf8_valid_prefix(std::string_view bytes) {
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    const size_t n = bytes.size();
    size_t i = 0;
    while (i < n) {
        // 32 and then eight ASCII bytes at a time: the usual case for event streams.
        while (i + 32 <= n) {
            uint64_t w[4];
            std::memcpy(w, p + i, 32);
            if (((w[0] | w[1] | w[2] | w[3]) & 0x8080808080808080ULL) != 0) break;
            i += 32;
        }
        if (i + 8 <= n) {
            uint64_t word;
            std::memcpy(&word, p + i, 8);
            if ((word & 0x8080808080808080ULL) == 0) {
                i += 8;
                continue;
            }
        }
        if (i == n) break;  // the fast loop may stop exactly at the end
        if (p[i] < 0x80) {
            ++i;
            continue;
        }
        const Lead lead = lead_of(p[i]);
        if (lead.len == 0) return {i, false};
        for (int k = 1; k < lead.len; ++k) {
            if (i + k == n) return {i, true};
            const uint8_t b = p[i + k];
            const bool ok = k == 1 ? (b >= lead.lo && b <= lead.hi) : (b & 0xC0) == 0x80;
            if (!ok) return {i, false};
        }
        i += lead.len;
    }
    return {n, false};
}

}  // namespace corvane::cli
