#include "config/loader/load_config.hpp"

#include <algorithm>

#include "config/engine/codecs.hpp"
#include "config/engine/jsonc.hpp"
#include "config/engine/record.hpp"
#include "config/engine/toml_reader.hpp"
#include "config/engine/writers.hpp"
#include "config/loader/includes.hpp"
#include "config/loader/key_locations.hpp"
#include "config/loader/merged_text_error.hpp"
#include "config/loader/post_load.hpp"
#include "config/loader/source_reader.hpp"
#include "config/validate/driver.hpp"
#include "util/events.hpp"
#include "util/wipe_guard.hpp"

namespace corvane::config {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kTarget = "corvane_core::config::loader";

// For a configuration made of one JSON file: the first error of reading that
// file as written (no substitution) into `Config`, with its line and column.
std::optional<std::string> json_position_error(const fs::path& file) {
    auto source = read_config_source(file);
    if (source.index() != 0) return std::nullopt;
    std::string& text = std::get<0>(source);
    WipeOnExit wipe_text(text);
    Result<std::string> plain = strip_json_comments(text);
    if (!plain) return std::nullopt;
    WipeOnExit wipe_plain(*plain);
    ReadResult<Config> again = Config::deserialize_json(*plain);
    if (again) return std::nullopt;
    const ReadError& e = again.error();
    return path_text(file) + ":" + std::to_string(e.pos.line) + ":" + std::to_string(e.pos.column) + ": " +
           e.message;
}

// A failure to read the merged document, pointed back at the user's files.
ConfigError improve_read_error(const std::string& message, const LoadState& state) {
    if (state.loaded_files.size() == 1) {
        const std::string ext = path_extension(state.loaded_files.front());
        if (ext == "json" || ext == "jsonc") {
            if (auto positioned = json_position_error(state.loaded_files.front())) return config_parse(*positioned);
        }
    }
    return config_parse(add_unknown_key_locations(message, state.loaded_files));
}

// Writes the merged tree as TOML text and reads that text into `Config`.
// Every position in an error then points into that one text.
ConfigResult<Config> read_merged_text(const Value& merged, const LoadState& state) {
    Result<std::string> text = write_toml(merged);
    if (!text) return improve_read_error("failed to serialize merged config: " + text.error().message(), state);
    WipeOnExit wipe_text(*text);
    ReadResult<Value> doc = parse_toml(*text);
    if (!doc) return improve_read_error(add_removed_site_section_hint(doc.error().text()), state);
    ReadResult<Config> config = [&] {
        WipeOnExit wipe_doc(*doc);
        return Config::deserialize_toml(*doc);
    }();
    if (!config) {
        return improve_read_error(add_removed_site_section_hint(describe_merged_text_error(config.error(), *text)),
                                  state);
    }
    return std::move(config).value();
}

// A table's members in ascending byte order, at every depth: the order the
// TOML reader gives them.
void sort_members(Value& v) {
    if (v.is_table()) {
        auto by_key = [](const Member& a, const Member& b) { return a.key < b.key; };
        // (A file's own tables come sorted from the parser.)
        if (!std::is_sorted(v.members().begin(), v.members().end(), by_key))
            std::stable_sort(v.members().begin(), v.members().end(), by_key);
        for (Member& m : v.members()) sort_members(m.value);
    } else if (v.is_array()) {
        for (Value& item : v.items()) sort_members(item);
    }
}

bool all_toml(const LoadState& state) {
    return std::all_of(state.loaded_files.begin(), state.loaded_files.end(),
                       [](const fs::path& p) { return text_kind_of(p) == TextKind::Toml; });
}

// Reads the merged tree into `Config`. A tree made only of TOML files holds
// nothing that TOML text cannot (no null, no integer beyond 64 bits), so
// writing it out and parsing it again gives the same tree with its keys
// sorted: it is read as it stands, and the merged text is written only when
// a reading error needs its positions. A tree with JSON in it always takes
// the road through the text, which also refuses what TOML cannot hold.
ConfigResult<Config> read_merged(Value& merged, const LoadState& state) {
    if (!all_toml(state)) return read_merged_text(merged, state);
    sort_members(merged);
    ReadResult<Config> config = Config::deserialize_toml(merged);
    if (!config) return read_merged_text(merged, state);
    return std::move(config).value();
}

ConfigResult<UncheckedConfig> read(const fs::path& path) {
    LoadState state;
    ConfigResult<Value> merged = resolve_includes(path, 0, state);
    if (!merged) return std::move(merged).error();
    ConfigResult<Config> config = [&] {
        WipeOnExit wipe_merged(*merged);
        return read_merged(*merged, state);
    }();
    if (!config) return std::move(config).error();
    if (auto err = apply_post_load_steps(*config)) return std::move(*err);
    return UncheckedConfig{std::move(config).value(), std::move(state.include_warnings)};
}

}  // namespace

UncheckedLoadResult read_config_unchecked(const fs::path& path) {
    ConfigResult<UncheckedConfig> read_result = read(path);
    if (!read_result) return LoadError{std::move(read_result).error()};
    return std::move(read_result).value();
}

LoadResult finish_load(UncheckedConfig unchecked, bool validate) {
    if (validate) {
        if (StepResult failure = config::validate(unchecked.config, process_check_context()))
            return LoadError{std::move(*failure)};
    }
    for (const std::string& warning : unchecked.include_warnings) events::warn(kTarget, warning);
    return std::move(unchecked.config);
}

LoadResult load_config(const fs::path& path, bool validate) {
    UncheckedLoadResult unchecked = read_config_unchecked(path);
    if (!unchecked) return std::move(unchecked).error();
    return finish_load(std::move(unchecked).value(), validate);
}

}  // namespace corvane::config
