#include "http/field_rules.hpp"

#include <array>
#include <string_view>

namespace corvane::h2 {

namespace {
constexpr std::array<bool, 256> make_table(bool lower_only) {
    std::array<bool, 256> t{};
    for (int c = '0'; c <= '9'; ++c) t[c] = true;
    for (int c = 'a'; c <= 'z'; ++c) t[c] = true;
    if (!lower_only) {
        for (int c = 'A'; c <= 'Z'; ++c) t[c] = true;
    }
    for (char c : std::string_view("!#$%&'*+-.^_`|~")) t[static_cast<uint8_t>(c)] = true;
    if (lower_only) t['"'] = true;
    return t;
}
constexpr auto kToken = make_table(false);
constexpr auto kName = make_table(true);

constexpr std::array<bool, 256> make_value_table() {
    std::array<bool, 256> t{};
    for (int c = 0; c < 256; ++c) t[c] = !((c <= 0x08) || (c >= 0x0a && c <= 0x1f) || c == 0x7f);
    return t;
}
constexpr auto kValue = make_value_table();
}  // namespace

bool is_token_char(uint8_t c) { return kToken[c]; }

bool is_valid_field_name(std::span<const uint8_t> name) {
    if (name.empty() || name.size() > 65535) return false;
    for (uint8_t c : name) {
        if (!kName[c]) return false;
    }
    return true;
}

bool is_valid_field_value(std::span<const uint8_t> value) {
    for (uint8_t c : value) {
        if (!kValue[c]) return false;
    }
    return true;
}

}  // namespace corvane::h2
