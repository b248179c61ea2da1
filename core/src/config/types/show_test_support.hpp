#pragma once
// Loading configuration snippets from real files and cutting one table out of
// the `config.show` text, for the table tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "config/engine/record.hpp"
#include "config/load/load_config.hpp"
#include "config/loader/temp_tree_test_support.hpp"

namespace corvane::config::testing_support {

// The least `[server]` table a configuration the checks accept needs: one
// listener, on loopback.
inline const std::string kServer = "[server]\nlisteners = [{ address = \"127.0.0.1:8080\" }]\n";

// A configuration around `snippet`: top-level keys go before the `[server]`
// table (and the `tables` given), tables after them.
inline std::string with_server(const std::string& snippet, const std::string& tables = "") {
    const std::string base = kServer + tables;
    return snippet.starts_with("[") ? base + snippet : snippet + base;
}

// Loads `text` as the file `name` of a fresh temporary directory.
inline LoadResult load_snippet(std::string_view text, std::string_view name = "corvane.toml") {
    TempTree tree;
    return load_config(tree.write(name, text), true);
}

// Loads `text` without the configuration checks: for values that the readers
// accept and the checks refuse.
inline LoadResult load_unchecked(std::string_view text, std::string_view name = "corvane.toml") {
    TempTree tree;
    return load_config(tree.write(name, text), false);
}

inline std::string load_error(std::string_view text, std::string_view name = "corvane.toml") {
    LoadResult r = load_snippet(text, name);
    return r ? std::string("<loaded>") : r.error().display();
}

inline std::string show_toml(const Config& c) {
    auto text = serialize_config_toml(c);
    return text ? *text : "<error: " + text.error().message() + ">";
}

inline std::string show_json(const Config& c) {
    auto text = serialize_config_json(c);
    return text ? *text : "<error: " + text.error().message() + ">";
}

// Loads `text`, writes it as TOML (into `shown`), loads that again and checks
// that both loads write the same text in both syntaxes. Returns the second load
// (or the first, when that failed). `checked` false: both loads skip the
// configuration checks, for values that the readers accept and the checks refuse.
inline LoadResult round_trip(std::string_view text, std::string& shown, bool checked = true) {
    auto load = checked ? [](std::string_view t) { return load_snippet(t); }
                        : [](std::string_view t) { return load_unchecked(t); };
    LoadResult first = load(text);
    if (!first) return first;
    shown = show_toml(*first);
    LoadResult second = load(shown);
    if (second) {
        EXPECT_EQ(show_toml(*second), shown);
        EXPECT_EQ(show_json(*second), show_json(*first));
    }
    return second;
}

// The lines of the TOML table `name` and of its sub-tables, from its header
// (or, for a table written without one, its first sub-table or array of
// tables) to the blank line before the next table of another name.
inline std::string toml_table(const std::string& text, std::string_view name) {
    const std::string header = "[" + std::string(name) + "]";
    size_t start = text.find("\n" + header + "\n");
    start = start == std::string::npos ? (text.starts_with(header + "\n") ? 0 : std::string::npos)
                                       : start + 1;
    if (start == std::string::npos) {
        const std::string table = "\n[" + std::string(name) + ".";
        const size_t sub = std::min(text.find(table), text.find("\n[" + table.substr(1)));
        if (sub != std::string::npos) start = sub + 1;
    }
    if (start == std::string::npos) return "<no [" + std::string(name) + "]>";
    size_t pos = start;
    while (true) {
        const size_t next = text.find("\n\n[", pos);
        if (next == std::string::npos) return text.substr(start);
        const size_t h = next + 2;
        const std::string_view rest = std::string_view(text).substr(h);
        const std::string inner = std::string(name) + ".";
        if (!(rest.starts_with("[" + inner) || rest.starts_with("[[" + inner)))
            return text.substr(start, next + 1 - start);
        pos = h;
    }
}

// The member `name` of the top-level JSON object, as `"name": value`.
inline std::string json_member(const std::string& text, std::string_view name) {
    const std::string key = "\n  \"" + std::string(name) + "\": ";
    const size_t start = text.find(key);
    if (start == std::string::npos) return "<no " + std::string(name) + ">";
    const size_t value = start + key.size();
    size_t end;
    const char open = text[value];
    if (open == '{' || open == '[') {
        const char close = open == '{' ? '}' : ']';
        end = text[value + 1] == close ? value + 2
                                       : text.find(std::string("\n  ") + close, value) + 4;
    } else {
        end = text.find_first_of(",\n", value);
    }
    return text.substr(start + 3, end - start - 3);
}

}  // namespace corvane::config::testing_support
