#pragma once
// ASCII character classes for the program's text readers. Each takes any
// character type (char, char32_t, …), so the byte-oriented readers and the
// URL parser's code-point loops share one definition; a byte above 0x7F, or
// a code point beyond ASCII, is in no class.
//
//   if (ascii::is_hex_digit(c)) value = value * 16 + ascii::hex_value(c);

namespace corvane::ascii {

template <class C>
constexpr bool is_digit(C c) {
    return c >= C('0') && c <= C('9');
}

template <class C>
constexpr bool is_alpha(C c) {
    return (c >= C('a') && c <= C('z')) || (c >= C('A') && c <= C('Z'));
}

template <class C>
constexpr bool is_alnum(C c) {
    return is_digit(c) || is_alpha(c);
}

template <class C>
constexpr bool is_hex_digit(C c) {
    return is_digit(c) || (c >= C('a') && c <= C('f')) || (c >= C('A') && c <= C('F'));
}

// The value of a hexadecimal digit, or -1 for any other character.
template <class C>
constexpr int hex_value(C c) {
    if (is_digit(c)) return static_cast<int>(c - C('0'));
    if (c >= C('a') && c <= C('f')) return static_cast<int>(c - C('a')) + 10;
    if (c >= C('A') && c <= C('F')) return static_cast<int>(c - C('A')) + 10;
    return -1;
}

// Space, tab, CR and LF: the white space of line-oriented text formats.
template <class C>
constexpr bool is_space(C c) {
    return c == C(' ') || c == C('\t') || c == C('\r') || c == C('\n');
}

// The C locale's white space: is_space plus form feed and vertical tab.
template <class C>
constexpr bool is_c_space(C c) {
    return is_space(c) || c == C('\f') || c == C('\v');
}

}  // namespace corvane::ascii
