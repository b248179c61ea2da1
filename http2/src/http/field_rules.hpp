#pragma once
// Validity rules of HTTP field names, field values and tokens as HTTP/2
// receives them: names are lower case.
#include <cstdint>
#include <span>

namespace corvane::h2 {

// RFC 9110 tchar: ! # $ % & ' * + - . ^ _ ` | ~, digits and letters.
bool is_token_char(uint8_t c);

// 1 to 65,535 bytes, each a lower-case letter, a digit, one of
// ! # $ % & ' * + - . ^ _ | ~, the double quote or the grave accent.
bool is_valid_field_name(std::span<const uint8_t> name);

// No byte 0x00-0x08, 0x0A-0x1F or 0x7F (tab and bytes from 0x80 allowed).
bool is_valid_field_value(std::span<const uint8_t> value);

}  // namespace corvane::h2
