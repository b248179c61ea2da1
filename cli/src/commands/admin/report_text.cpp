#include "commands/admin/report_text.hpp"

#include <cstdio>

#include "base/color.hpp"

namespace corvane::cli::admin {

std::string repeat(std::string_view unit, size_t n) {
    std::string out;
    out.reserve(unit.size() * n);
    for (size_t i = 0; i < n; ++i) out += unit;
    return out;
}

std::string bold_line(std::string_view text) { return paint(text, sgr::bold) + "\n"; }

std::string label_line(std::string_view label, std::string_view value) {
    std::string out = "  " + paint(label, sgr::dim);
    out += ' ';
    out += value;
    out += '\n';
    return out;
}

std::string fixed(double value, int decimals, int width) {
    char buf[512];
    std::snprintf(buf, sizeof buf, "%*.*f", width, decimals, value);
    return buf;
}

std::string table_head(std::string_view title, std::string_view summary) {
    std::string out = "\n" + bold_line(title) + repeat("═", 80) + "\n  ";
    out += summary;
    out += "\n\n";
    return out;
}

}  // namespace corvane::cli::admin
