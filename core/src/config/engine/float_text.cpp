#include "config/engine/float_text.hpp"

#include <charconv>
#include <cmath>

namespace corvane::config {

std::string shortest_float_text(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    char buf[64];
    const auto result = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, result.ptr);
}

}  // namespace corvane::config
