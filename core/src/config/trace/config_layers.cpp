#include "config/trace/config_layers.hpp"

#include <algorithm>

#include "config/engine/codecs.hpp"
#include "config/engine/toml_reader.hpp"
#include "config/loader/glob.hpp"
#include "config/loader/includes.hpp"
#include "config/loader/source_reader.hpp"
#include "config/redaction/redact_value.hpp"
#include "config/trace/trace_value.hpp"
#include "util/wipe_guard.hpp"

namespace corvane::config {
namespace fs = std::filesystem;
namespace {

// The value under the dotted key, or null when a segment is missing or
// crosses something that is not a table.
const Value* find_dotted(const Value& root, std::string_view key) {
    const Value* current = &root;
    for (size_t start = 0;;) {
        const size_t dot = key.find('.', start);
        const std::string_view segment =
            key.substr(start, dot == std::string_view::npos ? dot : dot - start);
        if (!current->is_table()) return nullptr;
        current = current->find(segment);
        if (!current) return nullptr;
        if (dot == std::string_view::npos) return current;
        start = dot + 1;
    }
}

std::vector<std::string> include_patterns(const Value& doc) {
    std::vector<std::string> patterns;
    const Value* inc = doc.find("include");
    if (!inc) return patterns;
    if (inc->is_string()) patterns.push_back(inc->as_string());
    if (inc->is_array())
        for (const Value& item : inc->items())
            if (item.is_string()) patterns.push_back(item.as_string());
    return patterns;
}

// The regular files a pattern matches, in the loader's order; none for a
// pattern that is not a valid glob.
std::vector<fs::path> pattern_files(const std::string& pattern, const fs::path& base_dir) {
    const std::string joined = pattern.starts_with('/') ? pattern : (base_dir / pattern).native();
    std::vector<fs::path> matches;
    if (expand_glob(joined, matches)) return {};
    std::vector<fs::path> files;
    for (fs::path& m : matches) {
        std::error_code ec;
        if (fs::is_regular_file(m, ec)) files.push_back(std::move(m));
    }
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

void walk_config_file(const fs::path& path, std::string_view key, unsigned depth,
                      std::set<fs::path>& visited, std::vector<TraceEntry>& entries) {
    if (depth > kMaxIncludeDepth) return;
    std::error_code ec;
    const fs::path canonical = fs::canonical(path, ec);
    if (ec) return;
    if (!visited.insert(canonical).second) return;
    auto source = read_config_source(canonical);
    if (source.index() != 0) return;
    // The file's text and its parsed tree may hold secrets.
    WipeOnExit wipe_text(std::get<0>(source));
    ReadResult<Value> doc = parse_toml(std::get<0>(source));
    if (!doc) return;
    WipeOnExit wipe_doc(*doc);
    if (!doc->is_table()) return;

    if (const Value* found = find_dotted(*doc, key))
        entries.push_back({canonical, render_trace_value(redact_value_at_path(key, *found))});

    const fs::path base_dir = canonical.has_parent_path() ? canonical.parent_path() : fs::path(".");
    for (const std::string& pattern : include_patterns(*doc))
        for (const fs::path& file : pattern_files(pattern, base_dir))
            walk_config_file(file, key, depth + 1, visited, entries);
}

std::vector<TraceEntry> collect_config_layers(const fs::path& path, std::string_view key) {
    std::set<fs::path> visited;
    std::vector<TraceEntry> entries;
    walk_config_file(path, key, 0, visited, entries);
    return entries;
}

}  // namespace corvane::config
