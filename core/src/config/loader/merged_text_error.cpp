#include "config/loader/merged_text_error.hpp"

#include <algorithm>

#include "util/url_redaction.hpp"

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

// The quoted line, cut at the error's column: the text before it, the
// offending value's text and the text after it. A secret value is replaced by
// "[REDACTED]" (to the end of the line when its end is not known to lie on
// it); URL credentials are hidden in every part.
struct QuotedLine {
    std::string before;
    std::string rest;
};

QuotedLine quote_line(std::string_view line, const ReadError& error) {
    const size_t col =
        std::min<size_t>(error.pos.column > 0 ? error.pos.column - 1 : 0, line.size());
    if (!error.secret)
        return {redact_url_credentials(line.substr(0, col)),
                redact_url_credentials(line.substr(col))};
    // The hidden value starts at `secret_from` when that lies on the line
    // (after the caret), else at the caret; a value that starts on a later
    // line leaves this one as it is.
    size_t from = col;
    if (error.secret_from.known()) {
        if (error.secret_from.line != error.pos.line) {
            return {redact_url_credentials(line.substr(0, col)),
                    redact_url_credentials(line.substr(col))};
        }
        from = std::clamp<size_t>(error.secret_from.column - 1, col, line.size());
    }
    const bool end_here = error.end.line == error.pos.line && error.end.column > from;
    const size_t to = end_here ? std::min<size_t>(error.end.column, line.size()) : line.size();
    std::string rest = redact_url_credentials(line.substr(col, from - col));
    rest += "[REDACTED]";
    rest += redact_url_credentials(line.substr(to));
    return {redact_url_credentials(line.substr(0, col)), std::move(rest)};
}

}  // namespace

std::string describe_merged_text_error(const ReadError& error, std::string_view merged_text) {
    if (!error.pos.known()) return error.message;
    const std::string number = std::to_string(error.pos.line);
    const std::string gutter(number.size(), ' ');
    const QuotedLine line = quote_line(line_at(merged_text, error.pos.line), error);
    std::string out = "TOML parse error at line " + number + ", column " +
                      std::to_string(error.pos.column) + "\n";
    out += gutter + " |\n";
    out += number + " | ";
    out += line.before;
    out += line.rest;
    out += "\n" + gutter + " | ";
    out += std::string(line.before.size(), ' ');
    out += "^\n";
    out += error.message;
    out += "\n";
    return out;
}

}  // namespace corvane::config
