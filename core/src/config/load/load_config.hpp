#pragma once
// The single entry of the configuration code: loads a configuration file with
// everything it includes into a `Config`, checked when asked. It stands above
// both the reading (`config/loader`) and the checks (`config/validate`).
//
//   auto loaded = load_config("/etc/corvane/corvane.toml", /*validate=*/true);
//   if (!loaded) std::cerr << "Configuration error in ...: " << loaded.error().display();
//   else use(loaded->admin.address);
#include <filesystem>

#include "config/loader/read_config.hpp"
#include "config/validate/finding.hpp"

namespace corvane::config {

// Reads, substitutes, parses and merges the file and its includes, reads the
// merged document into `Config`, runs the steps that derive settings after
// parsing and, when `validate` is set, the configuration checks. The user's
// files are only read. The warnings of include resolution are logged as
// events when the load succeeds. `findings`, when set, receives the advisory
// findings of the checks (logged as they are found).
LoadResult load_config(const std::filesystem::path& path, bool validate,
                       Findings* findings = nullptr);

// The second half of `load_config`, for a caller that read the file before it
// knew whether the checks would run: the checks when `validate` is set, then
// the warnings of include resolution raised when they pass.
LoadResult finish_load(UncheckedConfig unchecked, bool validate, Findings* findings = nullptr);

}  // namespace corvane::config
