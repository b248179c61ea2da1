#include "config/loader/merged_text_error.hpp"

namespace corvane::config {
namespace {

std::string_view line_at(std::string_view text, uint32_t line) {
    size_t start = 0;
    for (uint32_t l = 1; l < line; ++l) {
        const size_t nl = text.find('\n', start);
        if (nl == std::string_view::npos) return {};
        start = nl + 1;
    }
    const size_t nl = text.find('\n', start);
    return text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
}

}  // namespace

std::string describe_merged_text_error(const ReadError& error, std::string_view merged_text) {
    if (!error.pos.known()) return error.message;
    const std::string number = std::to_string(error.pos.line);
    const std::string gutter(number.size(), ' ');
    const std::string_view line = line_at(merged_text, error.pos.line);
    std::string out = "TOML parse error at line " + number + ", column " + std::to_string(error.pos.column) + "\n";
    out += gutter + " |\n";
    out += number + " | ";
    out += line;
    out += "\n" + gutter + " | ";
    const size_t col = error.pos.column > 0 ? error.pos.column - 1 : 0;
    out += std::string(std::min<size_t>(col, line.size()), ' ');
    out += "^\n";
    out += error.message;
    out += "\n";
    return out;
}

}  // namespace corvane::config
