#include "http/method.hpp"

#include <array>

#include "http/field_rules.hpp"

namespace corvane::h2 {

std::optional<Method> Method::from_bytes(const Bytes& text) {
    static constexpr std::array<std::string_view, 9> kStandard{
        "GET", "POST", "PUT", "DELETE", "HEAD", "OPTIONS", "CONNECT", "PATCH", "TRACE"};
    for (std::string_view m : kStandard) {
        if (text.view() == m) return Method(Bytes::from_static(m));
    }
    if (text.empty()) return std::nullopt;
    for (uint8_t c : text.span()) {
        if (!is_token_char(c)) return std::nullopt;
    }
    return Method(text);
}

}  // namespace corvane::h2
