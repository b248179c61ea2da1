#include "config/redaction/redact_config_text.hpp"

#include <algorithm>
#include <unordered_map>

#include "config/engine/json_reader.hpp"
#include "config/engine/toml_reader.hpp"
#include "config/engine/writers.hpp"
#include "config/redaction/lenient_jsonc.hpp"
#include "config/redaction/redact_value.hpp"

namespace corvane::config {
namespace {

bool is_nested(const Value& v) {
    if (v.is_table()) return true;
    if (!v.is_array()) return false;
    return std::any_of(v.items().begin(), v.items().end(),
                       [](const Value& i) { return i.is_table(); });
}

// Every table, at any depth and inside arrays: plain entries first, then
// nested ones, each group in ascending byte order of the keys.
void arrange_for_toml(Value& v) {
    if (v.is_array()) {
        for (Value& item : v.items()) arrange_for_toml(item);
    } else if (v.is_table()) {
        auto& ms = v.members();
        for (Member& m : ms) arrange_for_toml(m.value);
        std::stable_sort(ms.begin(), ms.end(), [](const Member& a, const Member& b) {
            const bool na = is_nested(a.value), nb = is_nested(b.value);
            if (na != nb) return nb;
            return a.key < b.key;
        });
    }
}

// Every object, at any depth: one member per key (the last one written, as a
// JSON object map keeps it), in ascending byte order of the keys.
void arrange_for_json(Value& v) {
    if (v.is_array()) {
        for (Value& item : v.items()) arrange_for_json(item);
    } else if (v.is_table()) {
        auto& ms = v.members();
        std::unordered_map<std::string_view, size_t> last;
        for (size_t i = 0; i < ms.size(); ++i) last[ms[i].key] = i;
        if (last.size() != ms.size()) {
            std::vector<bool> keep(ms.size(), false);
            for (const auto& [key, i] : last) keep[i] = true;
            std::vector<Member> kept;
            kept.reserve(last.size());
            for (size_t i = 0; i < ms.size(); ++i)
                if (keep[i]) kept.push_back(std::move(ms[i]));
            ms = std::move(kept);
        }
        for (Member& m : ms) arrange_for_json(m.value);
        std::sort(ms.begin(), ms.end(),
                  [](const Member& a, const Member& b) { return a.key < b.key; });
    }
}

}  // namespace

std::optional<std::string> redact_config_text(std::string_view text) {
    if (ReadResult<Value> toml = parse_toml(text)) {
        Value& doc = *toml;
        redact_document(doc);
        arrange_for_toml(doc);
        Result<std::string> written = write_toml(doc);
        if (!written) return std::nullopt;
        return std::move(*written);
    }
    ReadResult<Value> json = parse_json(remove_trailing_commas(strip_comments_leniently(text)));
    if (!json) return std::nullopt;
    redact_document(*json);
    arrange_for_json(*json);
    return write_json(*json, JsonStyle::Pretty);
}

}  // namespace corvane::config
