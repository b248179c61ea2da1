#pragma once
// Test helpers: hex text to bytes and back.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "bytes/bytes.hpp"

namespace corvane::h2::testing {

// "82 86 84" or "828684" (blanks ignored).
inline std::string unhex(std::string_view hex) {
    std::string out;
    int hi = -1;
    for (char c : hex) {
        int v;
        if (c >= '0' && c <= '9')
            v = c - '0';
        else if (c >= 'a' && c <= 'f')
            v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            v = c - 'A' + 10;
        else
            continue;
        if (hi < 0) {
            hi = v;
        } else {
            out += static_cast<char>(hi * 16 + v);
            hi = -1;
        }
    }
    return out;
}

inline Bytes hex_bytes(std::string_view hex) { return Bytes::copy_from(unhex(hex)); }

inline std::string hex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += kDigits[c >> 4];
        out += kDigits[c & 0xf];
    }
    return out;
}

}  // namespace corvane::h2::testing
