#pragma once
// The configuration is read once per process. Start-up reads the file to find
// the admin URL; a configuration command then finishes that same reading (the
// checks, the warnings) instead of reading, substituting and parsing the file
// again.
//
//   const config::Config* cfg = read_and_keep(path);      // at start-up
//   ...
//   config::LoadResult loaded = load_once(path, true);     // by the command
#include <optional>
#include <string>
#include <vector>

#include "config/load/load_config.hpp"
#include "util/events.hpp"

namespace corvane::cli {

// A warning raised while the file was read, held until the command that
// shows warnings has installed its sink.
struct HeldEvent {
    events::Level level;
    std::string target;
    std::string message;
    std::vector<std::pair<std::string, std::string>> fields;
};

struct KeptLoad {
    std::string path;
    config::UncheckedLoadResult read;
    std::vector<HeldEvent> events;

    // Raises the held events again, then ends the load as `load_config`
    // would have: the reading's error, or the checks when `validate` is set
    // (their advisory findings into `findings` when given).
    config::LoadResult finish(bool validate, config::Findings* findings = nullptr) &&;
};

// Reads the configuration at `path` without the checks and keeps the
// outcome, failure included, for `take_kept_load` (in place of any reading
// kept before). Returns the configuration read, or nullptr when the reading
// failed. An exception from the reading propagates and nothing is kept.
const config::Config* read_and_keep(const std::string& path);

// Hands over the reading kept for exactly `path`, once; none otherwise.
std::optional<KeptLoad> take_kept_load(const std::string& path);

// Lets the kept reading go (its secrets are zeroed with it).
void release_kept_load();

// Loads the configuration at `path` as `config::load_config` does, finishing
// the reading kept for it when there is one.
config::LoadResult load_once(const std::string& path, bool validate,
                             config::Findings* findings = nullptr);

}  // namespace corvane::cli
