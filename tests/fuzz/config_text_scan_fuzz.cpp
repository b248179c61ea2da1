// libFuzzer target for the text scanning of the configuration loader: the
// "${NAME}" substitution (outside comments, values kept inside their string)
// and the comment finder it rests on. The first byte picks TOML or JSON; the
// variables it names are set to texts that try to break out of a string.
// Invariants: the comment start lies within its line; a substitution never
// fails for a reason other than its documented ones.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "config/loader/env_substitution.hpp"
#include "config/loader/text_scan.hpp"

using namespace corvane::config;
using corvane::EnvLookup;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const TextKind kind = (data[0] & 1) ? TextKind::Json : TextKind::Toml;
    std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    MultilineState state;
    for (size_t start = 0; start <= text.size();) {
        size_t nl = text.find('\n', start);
        if (nl == std::string_view::npos) nl = text.size();
        std::string_view line = text.substr(start, nl - start);
        if (find_comment_start(line, state) > line.size()) std::abort();
        start = nl + 1;
    }

    static const std::string_view values[] = {"plain",  "a\"b",     "c\\d",      "'''",
                                              "\"\"\"", "x\\u00zz", "tab\there", ""};
    const EnvLookup lookup = [&](const std::string& name) -> std::optional<std::string> {
        if (name.empty()) return std::nullopt;
        const size_t pick = size_t(static_cast<unsigned char>(name[0])) % (std::size(values) + 1);
        if (pick == std::size(values)) return std::nullopt;
        return std::string(values[pick]);
    };
    (void)substitute_env_vars(std::string(text), kind, lookup);
    for (std::string_view v : values) (void)escape_env_value(v, kind);
    (void)escape_env_value(text, kind);
    return 0;
}
