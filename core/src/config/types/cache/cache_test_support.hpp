#pragma once
// Cutting single tables out of the `config.show` texts, for the cache tests.
#include <initializer_list>
#include <string>
#include <string_view>

#include "config/engine/json_reader.hpp"
#include "config/engine/writers.hpp"
#include "config/types/show_test_support.hpp"

namespace corvane::config::testing_support {

// The header line `[name]` and the key lines below it, up to the next blank
// line (without its sub-tables).
inline std::string toml_block(const std::string& text, std::string_view name) {
    const std::string header = "[" + std::string(name) + "]\n";
    size_t start = text.starts_with(header) ? 0 : text.find("\n" + header);
    if (start == std::string::npos) return "<no " + header + ">";
    if (start != 0) ++start;
    const size_t end = text.find("\n\n", start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end + 1 - start);
}

// The value at `path` in a JSON text, written again on its own.
inline std::string json_at(const std::string& text, std::initializer_list<std::string_view> path) {
    auto doc = parse_json(text);
    if (!doc) return "<not JSON: " + doc.error().text() + ">";
    const Value* v = &*doc;
    for (std::string_view key : path) {
        v = v->find(key);
        if (!v) return "<no " + std::string(key) + ">";
    }
    return write_json(*v);
}

}  // namespace corvane::config::testing_support
