#include "config/loader/key_locations.hpp"

#include <string_view>

#include "config/loader/source_reader.hpp"
#include "util/core_error.hpp"
#include "util/unicode_space.hpp"
#include "util/utf8.hpp"
#include "util/wipe_guard.hpp"

namespace corvane::config {
namespace {

std::string_view trim_start(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        char32_t cp = 0;
        const size_t n = utf8::decode(s, i, cp);
        if (n == 0 || !is_unicode_whitespace(cp)) break;
        i += n;
    }
    return s.substr(i);
}

bool sets_key(std::string_view line, std::string_view key) {
    line = trim_start(line);
    if (line.empty() || line.starts_with('#') || !line.starts_with(key)) return false;
    return trim_start(line.substr(key.size())).starts_with('=');
}

}  // namespace

std::string add_unknown_key_locations(const std::string& message,
                                      const std::vector<std::filesystem::path>& files) {
    static constexpr std::string_view kMarker = "unknown field `";
    const size_t at = message.find(kMarker);
    if (at == std::string::npos) return message;
    const size_t start = at + kMarker.size();
    const size_t close = message.find('`', start);
    if (close == std::string::npos) return message;
    const std::string_view key = std::string_view(message).substr(start, close - start);

    std::vector<std::string> places;
    for (const auto& file : files) {
        auto source = read_config_source(file);
        if (source.index() != 0) continue;
        std::string& owned = std::get<0>(source);
        WipeOnExit wipe_owned(owned);  // the file may hold secrets
        std::string_view text = owned;
        size_t line_no = 0;
        size_t pos = 0;
        while (pos <= text.size()) {
            size_t nl = text.find('\n', pos);
            if (nl == std::string_view::npos) nl = text.size();
            std::string_view line = text.substr(pos, nl - pos);
            if (line.ends_with('\r')) line.remove_suffix(1);
            ++line_no;
            if (sets_key(line, key))
                places.push_back(path_text(file) + ":" + std::to_string(line_no));
            if (nl == text.size()) break;
            pos = nl + 1;
        }
    }
    if (places.empty()) return message;
    std::string out = message + "\n  --> " + places.front();
    if (places.size() > 1) {
        out += "\n  (also at: ";
        for (size_t i = 1; i < places.size(); ++i) {
            if (i > 1) out += ", ";
            out += places[i];
        }
        out += ")";
    }
    return out;
}

}  // namespace corvane::config
