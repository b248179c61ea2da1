// libFuzzer target for the JSON-with-comments format: comment stripping, the
// positioned JSON reader, the root configuration reader and both writers.
// Invariants checked: what the JSON writer writes reads back to an equal tree;
// the compact sorted document reads (or refuses) a text as the tree reader does.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "config/engine/json_reader.hpp"
#include "config/engine/jsonc.hpp"
#include "config/engine/record.hpp"
#include "config/engine/sorted_json.hpp"
#include "config/engine/writers.hpp"
#include "config/types/config.hpp"

using namespace corvane::config;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto plain = strip_json_comments(text);
    if (!plain) return 0;
    auto sorted = SortedJson::parse(*plain);
    auto tree = parse_json(*plain);
    if (bool(sorted) != bool(tree)) std::abort();
    if (!tree && sorted.error().text() != tree.error().text()) std::abort();
    if (sorted) {
        std::string out;
        sorted->write([&](std::string_view piece) { out += piece; });
        if (!parse_json(out)) std::abort();
    }
    for (bool trailing : {false, true}) {
        auto doc = parse_json(*plain, {.accept_trailing_commas = trailing});
        if (!doc) continue;
        for (JsonStyle style : {JsonStyle::Compact, JsonStyle::Pretty}) {
            std::string written = write_json(*doc, style);
            auto again = parse_json(written);
            if (!again || !(*again == *doc)) std::abort();
        }
        if (doc->is_table()) (void)write_toml(*doc);
    }
    auto config = Config::deserialize_json(*plain);
    if (config) {
        (void)serialize_config_toml(*config);
        (void)serialize_config_json(*config);
    }
    return 0;
}
