#pragma once
#include <cstdint>
#include <span>

namespace corvane::h2 {

// Whether `bytes` are well-formed UTF-8 (no overlong forms, no surrogates).
bool is_valid_utf8(std::span<const uint8_t> bytes);

}  // namespace corvane::h2
