// The IPv4 part of the host parser: one to four parts, each decimal, octal
// (leading "0") or hexadecimal ("0x"), the last part filling the bytes left.
#include <optional>
#include <vector>

#include "net/whatwg/host.hpp"

namespace corvane::net::whatwg {
namespace {

// Anything above this is out of range wherever it stands.
constexpr uint64_t kTooLarge = uint64_t{1} << 33;

int digit_value(char c, int radix) {
    int v = -1;
    if (c >= '0' && c <= '9')
        v = c - '0';
    else if (c >= 'a' && c <= 'f')
        v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        v = c - 'A' + 10;
    return v < radix ? v : -1;
}

// The IPv4 number parser; values beyond 2^33 are held at 2^33.
std::optional<uint64_t> parse_number(std::string_view input) {
    if (input.empty()) return std::nullopt;
    int radix = 10;
    if (input.size() >= 2 && input[0] == '0' && (input[1] == 'x' || input[1] == 'X')) {
        input.remove_prefix(2);
        radix = 16;
    } else if (input.size() >= 2 && input[0] == '0') {
        input.remove_prefix(1);
        radix = 8;
    }
    uint64_t value = 0;
    for (char c : input) {
        const int d = digit_value(c, radix);
        if (d < 0) return std::nullopt;
        value = value * static_cast<uint64_t>(radix) + static_cast<uint64_t>(d);
        if (value > kTooLarge) value = kTooLarge;
    }
    return value;
}

std::vector<std::string_view> split_dots(std::string_view input) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        const size_t dot = input.find('.', start);
        parts.push_back(input.substr(start, dot == input.npos ? input.npos : dot - start));
        if (dot == input.npos) return parts;
        start = dot + 1;
    }
}

}  // namespace

bool ends_in_a_number(std::string_view domain) {
    std::vector<std::string_view> parts = split_dots(domain);
    if (parts.back().empty()) {
        if (parts.size() == 1) return false;
        parts.pop_back();
    }
    const std::string_view last = parts.back();
    if (!last.empty() && last.find_first_not_of("0123456789") == last.npos) return true;
    return parse_number(last).has_value();
}

Result<uint32_t> parse_ipv4(std::string_view input) {
    std::vector<std::string_view> parts = split_dots(input);
    if (parts.back().empty() && parts.size() > 1) parts.pop_back();
    if (parts.size() > 4) return fail("IPv4-too-many-parts");
    std::vector<uint64_t> numbers;
    for (std::string_view part : parts) {
        auto n = parse_number(part);
        if (!n) return fail("IPv4-non-numeric-part");
        numbers.push_back(*n);
    }
    for (size_t i = 0; i + 1 < numbers.size(); ++i)
        if (numbers[i] > 255) return fail("IPv4-out-of-range-part");
    if (numbers.back() >= (uint64_t{1} << (8 * (5 - numbers.size()))))
        return fail("IPv4-out-of-range-part");
    uint64_t ipv4 = numbers.back();
    for (size_t i = 0; i + 1 < numbers.size(); ++i) ipv4 += numbers[i] << (8 * (3 - i));
    return static_cast<uint32_t>(ipv4);
}

std::string serialize_ipv4(uint32_t address) {
    return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 255) + "." +
           std::to_string((address >> 8) & 255) + "." + std::to_string(address & 255);
}

}  // namespace corvane::net::whatwg
