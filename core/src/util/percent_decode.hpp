#pragma once
// Percent-decoding as URLs use it: "%74oken" -> "token".
#include <string>
#include <string_view>

namespace corvane {

// Bytes of `text` with every "%" followed by two hex digits replaced by the
// byte they name; anything else is kept as it is.
std::string percent_decode(std::string_view text);

}  // namespace corvane
