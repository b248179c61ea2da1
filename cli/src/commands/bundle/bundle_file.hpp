#pragma once
// Writes the finished archive. A file the command creates gets mode 0600
// (the bundle is private); an existing file is truncated and keeps its mode.
// When the write fails, a file this call created is removed again, so a
// failed command leaves nothing behind.
#include <string>
#include <string_view>

#include "util/error.hpp"

namespace corvane::cli::bundle {

// Fails with the system's error under the context "writing bundle to {path}".
Result<void> write_bundle_file(const std::string& path, std::string_view bytes);

}  // namespace corvane::cli::bundle
