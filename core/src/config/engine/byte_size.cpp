#include "config/engine/byte_size.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "config/engine/value.hpp"
#include "util/ascii_case.hpp"
#include "util/ascii_class.hpp"

namespace corvane::config {
namespace {

struct Unit {
    std::string_view name;
    uint64_t factor;
};

constexpr std::array<Unit, 26> kUnits = {{
    {"b", 1},
    {"k", 1000ull},
    {"kb", 1000ull},
    {"m", 1000'000ull},
    {"mb", 1000'000ull},
    {"g", 1000'000'000ull},
    {"gb", 1000'000'000ull},
    {"t", 1000'000'000'000ull},
    {"tb", 1000'000'000'000ull},
    {"p", 1000'000'000'000'000ull},
    {"pb", 1000'000'000'000'000ull},
    {"e", 1000'000'000'000'000'000ull},
    {"eb", 1000'000'000'000'000'000ull},
    {"ki", 1ull << 10},
    {"kib", 1ull << 10},
    {"mi", 1ull << 20},
    {"mib", 1ull << 20},
    {"gi", 1ull << 30},
    {"gib", 1ull << 30},
    {"ti", 1ull << 40},
    {"tib", 1ull << 40},
    {"pi", 1ull << 50},
    {"pib", 1ull << 50},
    {"ei", 1ull << 60},
    {"eib", 1ull << 60},
    {"", 0},
}};

// What the unit error adds after the parser's own words, from the unit
// table: " (accepted units, in any case: b, k/kb, …)", names of one factor
// joined by "/".
const std::string& accepted_units_text() {
    static const std::string text = [] {
        std::string out = " (accepted units, in any case: ";
        for (size_t i = 0; i < kUnits.size() && !kUnits[i].name.empty(); ++i) {
            if (i > 0) out += kUnits[i].factor == kUnits[i - 1].factor ? "/" : ", ";
            out += kUnits[i].name;
        }
        return out + ")";
    }();
    return text;
}

// The unit text as the reason shows it: cut after three bytes (at the next
// character boundary) with "..." when it has four bytes or more.
std::string shown_unit(std::string_view unit) {
    if (unit.size() < 4) return std::string(unit);
    size_t cut = 3;
    while (cut < unit.size() && (static_cast<unsigned char>(unit[cut]) & 0xC0) == 0x80) ++cut;
    return std::string(unit.substr(0, cut)) + "...";
}

uint64_t saturating_digits(std::string_view digits) {
    unsigned __int128 v = 0;
    for (char c : digits) {
        v = v * 10 + unsigned(c - '0');
        if (v > UINT64_MAX) return UINT64_MAX;
    }
    return uint64_t(v);
}

}  // namespace

std::variant<ByteSize, std::string> parse_byte_size(std::string_view text) {
    std::string_view digits = text.starts_with('+') ? text.substr(1) : text;
    if (!digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos)
        return ByteSize{saturating_digits(digits)};

    size_t n = 0;
    while (n < text.size() && ((text[n] >= '0' && text[n] <= '9') || text[n] == '.')) ++n;
    std::string_view number = text.substr(0, n);
    bool has_point = number.find('.') != std::string_view::npos;
    double value = 0;
    if (number.empty())
        return "couldn't parse " + quote_debug(text) +
               " into a ByteSize, cannot parse float from empty string";
    if (has_point) {
        auto r = std::from_chars(number.data(), number.data() + number.size(), value);
        if (r.ec != std::errc() || r.ptr != number.data() + number.size())
            return "couldn't parse " + quote_debug(text) +
                   " into a ByteSize, invalid float literal";
    }
    size_t u = n;
    while (u < text.size() && ascii::is_c_space(text[u])) ++u;
    std::string_view unit = text.substr(u);
    std::string key = ascii::lowered(unit);
    const Unit* found = nullptr;
    for (const Unit& candidate : kUnits)
        if (candidate.factor != 0 && candidate.name == key) found = &candidate;
    if (!found)
        return "couldn't parse " + quote_debug(unit) +
               " into a known SI unit, Failed to parse unit \"" + shown_unit(unit) + "\"" +
               accepted_units_text();
    if (!has_point) {
        unsigned __int128 v = (unsigned __int128)saturating_digits(number) * found->factor;
        return ByteSize{v > UINT64_MAX ? UINT64_MAX : uint64_t(v)};
    }
    double product = value * double(found->factor);
    if (!(product < 18446744073709551616.0)) return ByteSize{UINT64_MAX};
    return ByteSize{uint64_t(product)};
}

std::string format_byte_size(ByteSize size) {
    static constexpr std::array<std::string_view, 6> kNames = {"KiB", "MiB", "GiB",
                                                               "TiB", "PiB", "EiB"};
    if (size.bytes < 1024) return std::to_string(size.bytes) + " B";
    int exp = 0;
    double unit = 1024.0;
    while (exp + 1 < int(kNames.size()) && double(size.bytes) >= unit * 1024.0) {
        unit *= 1024.0;
        ++exp;
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f %s", double(size.bytes) / unit,
                  std::string(kNames[size_t(exp)]).c_str());
    return buf;
}

}  // namespace corvane::config
