#include "config/engine/compact_duration.hpp"

namespace corvane::config {
namespace {

// `whole`, then the `digits`-digit fraction `frac` without trailing zeros.
std::string with_fraction(uint64_t whole, uint64_t frac, int digits) {
    std::string out = std::to_string(whole);
    if (frac == 0) return out;
    std::string f = std::to_string(frac);
    f.insert(0, size_t(digits) - f.size(), '0');
    while (f.back() == '0') f.pop_back();
    return out + "." + f;
}

}  // namespace

std::string format_compact_duration(Duration d) {
    if (d.secs > 0) return with_fraction(d.secs, d.nanos, 9) + "s";
    if (d.nanos >= 1'000'000)
        return with_fraction(d.nanos / 1'000'000, d.nanos % 1'000'000, 6) + "ms";
    if (d.nanos >= 1'000) return with_fraction(d.nanos / 1'000, d.nanos % 1'000, 3) + "\xC2\xB5s";
    return std::to_string(d.nanos) + "ns";
}

}  // namespace corvane::config
