#pragma once
// ASCII-only case folding, for protocol tokens (header names, schemes, host
// names, units, sort words): characters outside A-Z (a-z for `to_upper`) pass
// through untouched, so the result never depends on the process locale.
// `to_lower` and `to_upper` take any character type (bytes, or the decoded
// code points of the URL parser).
#include <string>
#include <string_view>

namespace corvane::ascii {

template <class Char>
constexpr Char to_lower(Char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<Char>(c - 'A' + 'a') : c;
}

template <class Char>
constexpr Char to_upper(Char c) {
    return c >= 'a' && c <= 'z' ? static_cast<Char>(c - 'a' + 'A') : c;
}

// `text` with its ASCII capitals lowered.
inline std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = to_lower(c);
    return out;
}

// Equal once ASCII capitals are lowered on both sides.
constexpr bool equal_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (to_lower(a[i]) != to_lower(b[i])) return false;
    return true;
}

}  // namespace corvane::ascii
