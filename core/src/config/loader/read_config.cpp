#include "config/loader/read_config.hpp"

#include <algorithm>  // first: it defines __GLIBC__ on glibc systems
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "config/engine/codecs.hpp"
#include "config/engine/jsonc.hpp"
#include "config/engine/record.hpp"
#include "config/engine/regex_engine.hpp"
#include "config/engine/toml_reader.hpp"
#include "config/engine/writers.hpp"
#include "config/loader/includes.hpp"
#include "config/loader/key_locations.hpp"
#include "config/loader/merged_text_error.hpp"
#include "config/loader/post_load.hpp"
#include "config/loader/source_reader.hpp"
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
    return path_text(file) + ":" + std::to_string(e.pos.line) + ":" + std::to_string(e.pos.column) +
           ": " + e.message;
}

// A failure to read the merged document, pointed back at the user's files:
// a lone JSON file by its own reading, an unknown key by the lines that set
// it, any other error by `written_at`, where the offending value was written
// (empty when not known).
ConfigError improve_read_error(const std::string& message, const LoadState& state,
                               const std::string& written_at = {}) {
    if (state.loaded_files.size() == 1) {
        const std::string ext = path_extension(state.loaded_files.front());
        if (ext == "json" || ext == "jsonc") {
            if (auto positioned = json_position_error(state.loaded_files.front()))
                return config_parse(*positioned);
        }
    }
    std::string improved = add_unknown_key_locations(message, state.loaded_files);
    if (improved.size() == message.size() && !written_at.empty())
        improved += "\n  --> " + written_at;
    return config_parse(improved);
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

// Where the value that `text_error` (found in the merged text) names was
// written. The merged tree still holds the positions of the files it was read
// from, so reading it as it stands finds the same value at its written place;
// `tree_error` is that reading's error when it was already made. The place is
// given only when both readings fail with the same message.
std::string written_place(Value& merged, const ReadError& text_error,
                          std::optional<ReadError> tree_error, const LoadState& state) {
    if (!tree_error) {
        sort_members(merged);
        ReadResult<Config> again = Config::deserialize_toml(merged);
        if (again) return {};
        tree_error = std::move(again).error();
    }
    if (tree_error->message != text_error.message) return {};
    return written_location(state, tree_error->pos);
}

// Writes the merged tree as TOML text and reads that text into `Config`.
// Every position in an error then points into that one text.
ConfigResult<Config> read_merged_text(Value& merged, const LoadState& state,
                                      std::optional<ReadError> tree_error = std::nullopt) {
    Result<std::string> text = write_toml(merged);
    if (!text)
        return improve_read_error("failed to serialize merged config: " + text.error().message(),
                                  state);
    WipeOnExit wipe_text(*text);
    ReadResult<Value> doc = parse_toml(*text);
    if (!doc) return improve_read_error(add_removed_site_section_hint(doc.error().text()), state);
    ReadResult<Config> config = [&] {
        WipeOnExit wipe_doc(*doc);
        return Config::deserialize_toml(*doc);
    }();
    if (!config) {
        const std::string place =
            written_place(merged, config.error(), std::move(tree_error), state);
        return improve_read_error(
            add_removed_site_section_hint(describe_merged_text_error(config.error(), *text)), state,
            place);
    }
    return std::move(config).value();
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
// the path through the text, which also refuses what TOML cannot hold.
ConfigResult<Config> read_merged(Value& merged, const LoadState& state) {
    if (!all_toml(state)) return read_merged_text(merged, state);
    if (state.loaded_files.size() > 1) sort_members(merged);  // one file's tables come sorted
    ReadResult<Config> config = Config::deserialize_toml(merged);
    if (!config) return read_merged_text(merged, state, std::move(config).error());
    return std::move(config).value();
}

// While the configuration is read, the parser's tree is freed node by node as
// the value tree is built, and the value tree node by node once the records
// are read. In malloc's fast bins those small pieces would wait to be merged
// in a few late passes over memory long gone cold (about 5 % of the load's
// time on a 2 MB configuration); with the fast bins off they are merged as
// they are freed, while still in cache.
class NoFastBins {
  public:
#ifdef __GLIBC__
    NoFastBins() { mallopt(M_MXFAST, 0); }
    ~NoFastBins() { mallopt(M_MXFAST, kDefaultMaxFast); }
#else
    NoFastBins() = default;  // other allocators have no such bins to turn off
#endif
    NoFastBins(const NoFastBins&) = delete;
    NoFastBins& operator=(const NoFastBins&) = delete;

  private:
    static constexpr int kDefaultMaxFast = 64 * sizeof(size_t) / 4;  // glibc's default
};

ConfigResult<UncheckedConfig> read(const fs::path& path) {
    NoFastBins no_fast_bins;
    LoadState state;
    ConfigResult<Value> merged = resolve_includes(path, 0, state);
    if (!merged) return std::move(merged).error();
    ConfigResult<Config> config = [&] {
        WipeOnExit wipe_merged(*merged);
        return read_merged(*merged, state);
    }();
    if (!config) return std::move(config).error();
    {
        // The patterns kept in the configuration share one compiled-size budget.
        RegexBudgetScope kept_patterns;
        if (auto err = apply_post_load_steps(*config)) return std::move(*err);
    }
    return UncheckedConfig{std::move(config).value(), std::move(state.include_warnings)};
}

}  // namespace

UncheckedLoadResult read_config_unchecked(const fs::path& path) {
    ConfigResult<UncheckedConfig> read_result = read(path);
    if (!read_result) return LoadError{std::move(read_result).error()};
    return std::move(read_result).value();
}

void raise_include_warnings(const UncheckedConfig& unchecked) {
    for (const std::string& warning : unchecked.include_warnings) events::warn(kTarget, warning);
}

}  // namespace corvane::config
