#include "config/loader/includes.hpp"

#include <algorithm>
#include <iterator>
#include <unordered_set>

#include "config/engine/json_reader.hpp"
#include "config/engine/jsonc.hpp"
#include "config/engine/toml_reader.hpp"
#include "config/loader/env_substitution.hpp"
#include "config/loader/glob.hpp"
#include "config/loader/merge.hpp"
#include "config/loader/source_reader.hpp"
#include "util/events.hpp"
#include "util/utf8.hpp"
#include "util/wipe_guard.hpp"

namespace corvane::config {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kTarget = "corvane_core::config::loader";

// A file of the configuration that could not be read: the system's error,
// pointed at the file when the error text does not name it already (an
// included file is otherwise known only by the pattern that matched it).
ConfigError io_error_at(const fs::path& file, std::string text) {
    const std::string name = path_text(file);
    if (text.find(name) == std::string::npos) text += "\n  --> " + name;
    return ConfigError::make(ConfigErrorKind::Io, {text});
}

ConfigError syntax_error(const fs::path& file, const std::string& reader_message) {
    return config_parse(add_removed_site_section_hint(path_text(file) + ": " + reader_message));
}

// Brings a JSON tree to the shape of a TOML document: no nulls, no integers
// above the signed range, one member per key. A key repeated inside one
// object is refused at its second occurrence: keeping either value would drop
// the other without a word. Faults are reported in text order.
std::optional<ReadError> to_document_shape(Value& v) {
    if (v.is_null()) return ReadError("invalid type: null, expected any valid TOML value", v.pos);
    if (v.kind() == Kind::UInt) return ReadError("u64 value was too large", v.pos);
    if (v.is_array()) {
        for (Value& item : v.items())
            if (auto err = to_document_shape(item)) return err;
    } else if (v.is_table()) {
        std::unordered_set<std::string_view> seen;
        for (Member& m : v.members()) {
            if (!seen.insert(m.key).second)
                return ReadError("duplicate key: `" + m.key + "`", m.key_pos);
            if (auto err = to_document_shape(m.value)) return err;
        }
    }
    return std::nullopt;
}

// The top-level keys whose JSON null is their absent value, as the reader of
// `Config` takes it. Dropped from a JSON file's tree (which TOML cannot give
// a null), so that `"include": null` means no include and the output of
// `config.show --json` keeps its top level loadable. Null anywhere else
// stays refused.
void drop_absent_top_level_nulls(Value& doc) {
    static constexpr std::string_view kNullable[] = {"include", "tls",         "rate_limit",
                                                     "policy",  "persistence", "commerce"};
    if (!doc.is_table()) return;
    auto& members = doc.members();
    members.erase(std::remove_if(members.begin(), members.end(),
                                 [](const Member& m) {
                                     return m.value.is_null() &&
                                            std::find(std::begin(kNullable), std::end(kNullable),
                                                      m.key) != std::end(kNullable);
                                 }),
                  members.end());
}

// The include patterns of a document, taken out of it.
ConfigResult<std::vector<std::string>> take_include_patterns(Value& doc,
                                                             const fs::path& canonical) {
    std::vector<std::string> patterns;
    if (!doc.is_table()) return patterns;
    Value* inc = doc.find("include");
    if (!inc) return patterns;
    Value value = std::move(*inc);
    doc.erase("include");
    if (value.is_string()) {
        patterns.push_back(value.as_string());
    } else if (value.is_array()) {
        for (const Value& item : value.items())
            if (item.is_string()) patterns.push_back(item.as_string());
    } else {
        return config_validation(path_text(canonical) +
                                 ": `include` must be a string or array of strings");
    }
    return patterns;
}

// The regular files one pattern names, sorted; nullopt when the pattern is
// skipped (not a valid glob).
ConfigResult<std::optional<std::vector<fs::path>>> expand_pattern(const std::string& pattern,
                                                                  const fs::path& base_dir,
                                                                  std::string& joined) {
    using R = ConfigResult<std::optional<std::vector<fs::path>>>;
    if (pattern.find("..") != std::string::npos) {
        return config_validation("Include pattern '" + pattern +
                                 "' contains '..' (directory traversal not allowed)");
    }
    joined = pattern.starts_with('/') ? pattern : (base_dir / pattern).native();
    if (!utf8::valid(joined)) {
        return config_validation("Include pattern '" + utf8::lossy(joined) +
                                 "' contains non-UTF8 characters");
    }
    std::vector<fs::path> matches;
    if (auto err = expand_glob(joined, matches)) {
        events::warn(kTarget, "Invalid glob pattern, skipping",
                     {{"pattern", joined}, {"error", *err}});
        return R(std::nullopt);
    }
    std::vector<fs::path> kept;
    for (fs::path& m : matches) {
        std::error_code ec;
        if (fs::is_regular_file(m, ec)) kept.push_back(std::move(m));
    }
    std::sort(kept.begin(), kept.end());
    events::emit(events::Level::Debug, kTarget, "Expanded include glob",
                 {{"pattern", joined}, {"count", std::to_string(kept.size())}});
    return R(std::optional<std::vector<fs::path>>(std::move(kept)));
}

// Moves every known position of a file's tree down by `first_line` lines
// (see `SourceLines`).
void shift_lines(Value& v, uint32_t first_line) {
    auto shift = [first_line](Position& p) {
        if (p.known()) p.line += first_line;
    };
    shift(v.pos);
    shift(v.end);
    if (v.is_array()) {
        for (Value& item : v.items()) shift_lines(item, first_line);
    } else if (v.is_table()) {
        for (Member& m : v.members()) {
            shift(m.key_pos);
            shift(m.key_end);
            shift_lines(m.value, first_line);
        }
    }
}

uint32_t line_count(std::string_view text) {
    uint32_t lines = 1;
    for (size_t at = text.find('\n'); at != std::string_view::npos; at = text.find('\n', at + 1))
        ++lines;
    return lines;
}

}  // namespace

std::string written_location(const LoadState& state, Position pos) {
    if (!pos.known()) return {};
    auto after =
        std::upper_bound(state.sources.begin(), state.sources.end(), pos.line,
                         [](uint32_t line, const SourceLines& s) { return line <= s.first_line; });
    if (after == state.sources.begin()) return {};
    const SourceLines& source = *std::prev(after);
    const uint32_t line = pos.line - source.first_line;
    return path_text(source.file) + ":" + std::to_string(line) + ":" +
           std::to_string(input_column(source.replacements, line, pos.column));
}

ConfigResult<Value> parse_config_document(const fs::path& canonical, std::string_view text) {
    if (text_kind_of(canonical) == TextKind::Toml) {
        ReadResult<Value> doc = parse_toml(text);
        if (!doc) return syntax_error(canonical, doc.error().text());
        return std::move(doc).value();
    }
    Result<std::string> stripped = strip_json_comments(text);
    if (!stripped) return config_parse(stripped.error().message());
    // Integers beyond 64 bits are refused like those above the signed range:
    // a TOML document cannot hold them, and read as floats they would lose
    // their value silently.
    ReadResult<Value> doc = [&] {
        WipeOnExit wipe_stripped(*stripped);
        return parse_json(*stripped, JsonOptions{.integers_beyond_64_bits_fail = true});
    }();
    if (!doc) return syntax_error(canonical, doc.error().text());
    drop_absent_top_level_nulls(*doc);
    if (auto err = to_document_shape(*doc)) return syntax_error(canonical, err->text());
    return std::move(doc).value();
}

ConfigResult<Value> resolve_includes(const fs::path& path, unsigned depth, LoadState& state) {
    if (depth > kMaxIncludeDepth) {
        return config_validation("Include depth limit (" + std::to_string(kMaxIncludeDepth) +
                                 ") exceeded at '" + path_text(path) + "'");
    }
    std::error_code ec;
    const fs::path canonical = fs::canonical(path, ec);
    if (ec) {
        if (ec == std::errc::no_such_file_or_directory)
            return ConfigError::make(ConfigErrorKind::FileNotFound, {path_text(path)});
        return io_error_at(path, io_error_text(ec.value()));
    }
    if (state.loading_paths.contains(canonical)) {
        return config_validation("Include cycle detected: '" + path_text(canonical) +
                                 "' is already being loaded");
    }
    if (state.loaded_files.size() >= state.limits.max_file_loads) {
        return config_validation("Include limit exceeded at '" + path_text(canonical) +
                                 "': one configuration may load at most " +
                                 std::to_string(state.limits.max_file_loads) +
                                 " files in all, a file included several times counting each time");
    }
    state.loading_paths.insert(canonical);
    state.loaded_files.push_back(canonical);

    auto source = read_config_source(canonical);
    if (source.index() == 1) return io_error_at(canonical, std::move(std::get<1>(source)));
    uint32_t lines = 0;
    std::vector<Replacement> replacements;
    ConfigResult<Value> parsed = [&]() -> ConfigResult<Value> {
        std::string& raw = std::get<0>(source);
        WipeOnExit wipe_raw(raw);
        // The text read counts too, so that placeholders with empty values
        // cannot make files that cost nothing.
        const size_t max_text = state.limits.max_text_bytes;
        const std::string file = path_text(canonical);
        const size_t raw_size = raw.size();
        if (raw_size > max_text - state.text_bytes) return config_text_limit_error(file, max_text);
        auto substituted = substitute_env_vars(
            std::move(raw), text_kind_of(canonical), process_env,
            SubstitutionOptions{max_text - state.text_bytes, file, &replacements});
        if (!substituted) return std::move(substituted).error();
        WipeOnExit wipe_substituted(*substituted);
        state.text_bytes += std::max(raw_size, substituted->size());
        lines = line_count(*substituted);
        return parse_config_document(canonical, *substituted);
    }();
    if (!parsed) return std::move(parsed).error();
    Value doc = std::move(parsed).value();
    state.sources.push_back({state.next_line, canonical, std::move(replacements)});
    if (state.next_line > 0) shift_lines(doc, state.next_line);
    state.next_line += lines;

    if (depth > 0 && doc.is_table() && doc.find("site")) {
        Value sites = Value::array();
        sites.push(std::move(doc));
        doc = Value::table();
        doc.set("sites", std::move(sites));
    }

    auto patterns = take_include_patterns(doc, canonical);
    if (!patterns) return std::move(patterns).error();
    const fs::path base_dir = canonical.has_parent_path() ? canonical.parent_path() : fs::path(".");

    std::vector<Value> trees;
    for (const std::string& pattern : *patterns) {
        std::string joined;
        auto kept = expand_pattern(pattern, base_dir, joined);
        if (!kept) return std::move(kept).error();
        if (!kept->has_value()) continue;
        if ((*kept)->empty()) {
            state.include_warnings.push_back(
                "include pattern " + quote_debug(pattern) + " in " + path_text(canonical) +
                " matched no files (looked for " + joined + "); nothing was included from it");
            continue;
        }
        for (const fs::path& file : **kept) {
            auto tree = resolve_includes(file, depth + 1, state);
            if (!tree) return std::move(tree).error();
            trees.push_back(std::move(tree).value());
        }
    }
    doc = merge_included_documents(std::move(doc), std::move(trees));
    state.loading_paths.erase(canonical);
    return doc;
}

}  // namespace corvane::config
