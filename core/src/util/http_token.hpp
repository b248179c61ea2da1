#pragma once
// The two shapes of an HTTP field outside the protocol engines: a name is a
// token, and a value is text without control bytes (the tab allowed, bytes
// from 0x80 allowed as obsolete text).
//
//   if (!is_http_token(name) || !is_field_value_text(value)) refuse();
#include <string_view>

#include "util/ascii_class.hpp"

namespace corvane {

// Letters, digits and ! # $ % & ' * + - . ^ _ ` | ~, at least one.
inline bool is_http_token(std::string_view text) {
    constexpr std::string_view kMarks = "!#$%&'*+-.^_`|~";
    if (text.empty()) return false;
    for (char c : text) {
        if (!ascii::is_alnum(c) && kMarks.find(c) == std::string_view::npos) return false;
    }
    return true;
}

// No byte below 0x20 but the tab, and no DEL.
inline bool is_field_value_text(std::string_view text) {
    for (unsigned char c : text) {
        if ((c < 0x20 && c != '\t') || c == 0x7f) return false;
    }
    return true;
}

}  // namespace corvane
