#include "config/validate/status_ids.hpp"

#include <charconv>

namespace corvane::config {
namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::optional<uint32_t> parse_id(std::string_view token) {
    uint32_t value = 0;
    const char* end = token.data() + token.size();
    if (token.empty() || token[0] < '0' || token[0] > '9') return std::nullopt;  // no sign
    auto [ptr, ec] = std::from_chars(token.data(), end, value);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

}  // namespace

std::optional<std::vector<uint32_t>> read_status_ids(std::string_view text, std::string_view key) {
    while (!text.empty()) {
        const size_t eol = text.find('\n');
        const std::string_view line = text.substr(0, eol);
        text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
        if (!line.starts_with(key)) continue;
        std::vector<uint32_t> ids;
        std::string_view rest = line.substr(key.size());
        while (!rest.empty()) {
            size_t start = 0;
            while (start < rest.size() && is_blank(rest[start])) ++start;
            size_t stop = start;
            while (stop < rest.size() && !is_blank(rest[stop])) ++stop;
            if (stop > start) {
                if (auto id = parse_id(rest.substr(start, stop - start))) ids.push_back(*id);
            }
            rest = rest.substr(stop);
        }
        return ids;
    }
    return std::nullopt;
}

}  // namespace corvane::config
